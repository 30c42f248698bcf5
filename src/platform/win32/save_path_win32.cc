// SPDX-License-Identifier: MIT
// The save path on Windows: names that differ in case are one, paths are
// resolved by the Windows rules. The tests' fake back end replaces this
// file.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/save_path.h"
#include "platform/win32/win32.h"

namespace platform {

void MakeOutputDirectory(SaveDirectory* save, const char* level) {
  win32::MakeSaveLevel(save, level);
}

bool NamesIgnoreCase() { return true; }

bool PathsResolveByWindowsRules() { return true; }

}  // namespace platform
