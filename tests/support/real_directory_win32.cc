// SPDX-License-Identifier: MIT
#include "support/real_directory.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fake {

// Hands the path unconverted to the system's ANSI call and drops the result.
void MakeRealDirectory(const char* path) { CreateDirectoryA(path, nullptr); }

}  // namespace fake
