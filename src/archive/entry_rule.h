// SPDX-License-Identifier: MIT
// The one rule for whether an entry of an index may be written out, and
// for whether a save path may take entries at all: both tools ask them.
#pragma once

#include <cstdint>

#include "archive/index_walk.h"

namespace format {

/// True when the entry's stored name (kept whole in `entry.name`) would put
/// its file outside `savePath`, or nowhere a plain file goes: a ".."
/// component by the byte-wise rule, and with `windowsRules` (where the
/// system resolves paths by the Windows rules), a device name or a colon
/// in any level, or a rooted name after an empty save path or a lone
/// separator. `savePath` is the tool's save path or a native directory;
/// only whether it is empty or a lone separator counts.
bool EntryLeadsOutside(const IndexEntry& entry, const char* savePath,
                       bool windowsRules);
/// EntryLeadsOutside for a stored name `name` kept apart from its walk;
/// `byteWise` is what the walk's ".." rule said of it.
bool NameLeadsOutside(const char* name, bool byteWise, const char* savePath,
                      bool windowsRules);

/// True when entries may not go below `savePath` (the tool's save path or
/// a native directory) whatever their names: with `windowsRules`, a drive
/// without a directory ("C:"), whose entries would land at that drive's
/// root.
bool SavePathIsBareDrive(const char* savePath, bool windowsRules);

/// True when an entry of `size` bytes from `offset` on begins inside the
/// index, which ends at `indexEnd`, entry 0's offset: its bytes would be
/// index bytes. An empty entry holds no bytes, wherever it points.
bool BeginsInsideIndex(std::uint64_t offset, std::uint64_t size,
                       std::uint64_t indexEnd);

}  // namespace format
