// SPDX-License-Identifier: MIT
#include "support/real_directory.h"

#include <sys/stat.h>

#include "platform/posix/native_path.h"

namespace fake {

// Turns the tool's path into a native one first; when that mapping fails, no directory is made.
void MakeRealDirectory(const char* path) {
  char native[platform::posix::NativePathCapacity];
  if (platform::posix::MapToNativePath(path, native, sizeof native)) {
    mkdir(native, 0777);
  }
}

}  // namespace fake
