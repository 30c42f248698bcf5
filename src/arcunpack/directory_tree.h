// SPDX-License-Identifier: MIT
// Makes the directories of one output file path, top down.
#pragma once

#include <cstddef>

#include "common/path_split.h"
#include "platform/save_root.h"

namespace arcunpack {

/// Working text for the drive of the path.
constexpr std::size_t DriveTextSize = 12;
/// Working text for the directory part of the path. SplitPath writes at
/// most PathPartLimit bytes and a zero there, and only those are read, so
/// the block is not cleared: that cost 32 KiB of stores for every change
/// of directory.
constexpr std::size_t DirectoryTextSize = 32768;
/// Room for one level path: up to 255 characters and a zero.
constexpr std::size_t LevelPathSize = 256;

/// Asks the system for every directory level of `outputPath`'s directory
/// part, from the top down, one request per level, each level ending in
/// the separator after it (a backslash where none follows). Backslashes
/// and slashes cut levels, as Windows and arcpack cut them (a save path
/// "out/" is a level of its own), doubled ones count once, and a
/// double-byte character is never cut. A rooted path gives rooted levels. Reports nothing: levels that exist or cannot be made are
/// passed over, as is the whole call when its working texts cannot be had.
/// Levels below `save` (may be nullptr) are made through it, never through
/// a symbolic link.
void CreateDirectoryTree(const char* outputPath, platform::SaveDirectory* save);

}  // namespace arcunpack
