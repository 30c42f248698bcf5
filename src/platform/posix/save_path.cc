// SPDX-License-Identifier: MIT
// The save path on POSIX: names are bytes, case counts, and no name is a
// device. The tests' fake back end replaces this file.
#include "platform/save_path.h"
#include "platform/posix/stream.h"

namespace platform {

void MakeOutputDirectory(SaveDirectory* save, const char* level) {
  posix::MakeSaveLevel(save, level);
}

bool NamesIgnoreCase() { return false; }

bool PathsResolveByWindowsRules() { return false; }

}  // namespace platform
