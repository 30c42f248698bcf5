// What the Win32 back end's files share among themselves.
#pragma once

#include "platform/save_root.h"

namespace platform {
namespace win32 {

/// MakeOutputDirectory's rule: the level as it is, its failure remembered.
void MakeSaveLevel(SaveDirectory* save, const char* level);

}  // namespace win32
}  // namespace platform
