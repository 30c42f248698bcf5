// SPDX-License-Identifier: MIT
// The save path's system: how it resolves the names written, and the
// making of one level of an output path. The tests' fake replaces all of it.
#pragma once

#include "platform/save_root.h"

namespace platform {

// --- How the system resolves the names written -------------------------------

/// True when the file system takes names that differ only in ASCII case for
/// one name. Where it does not, such directories must each be made.
bool NamesIgnoreCase();

/// True when the system resolves paths by the Windows rules: a level such
/// as NUL or CON.txt names a device, a colon a drive or a stream, and a path
/// that begins with two separators leaves the drive for a server or a
/// device.
bool PathsResolveByWindowsRules();

// --- Directory levels --------------------------------------------------------

/// Asks for one directory level of an output path (ending in a backslash).
/// Levels of the save path itself follow links; levels below it do not.
/// `save` may be nullptr: the level is then asked for as it is. Whether it
/// was made is not reported here; a file below a level that failed is
/// told as DirectoryNotMade.
void MakeOutputDirectory(SaveDirectory* save, const char* level);

}  // namespace platform
