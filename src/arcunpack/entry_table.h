// SPDX-License-Identifier: MIT
// The archive's index as the run holds it: a fixed table of entries, each
// with its byte range and the full path of its output file.
#pragma once

#include <cstdint>

#include "archive/format.h"

namespace arcunpack {

/// Bytes of a slot's path buffer: at most 126 characters and a zero.
constexpr int PathCapacity = 127;
static_assert(PathCapacity == format::LongestPath + 1,
              "a slot holds the longest path");

struct ArchiveEntry {
  std::uint32_t offset;  ///< first data byte in the archive
  std::uint32_t end;     ///< one past the last data byte (modulo 2^32)
  char* path;  ///< save path, backslash, stored name; empty when skipped,
               ///< the stored name then following the empty path's zero
};

/// One slot per entry an index may hold, whatever the archive holds.
struct EntryTable {
  ArchiveEntry entries[format::TableCapacity];
};

/// Zeroes every slot and gives each a fresh zero-filled path buffer. On
/// false, "Memory Failed!" has been shown and no buffer is held.
bool PrepareEntryTable(EntryTable* table);

/// Gives back every slot's path buffer. Safe to call on a table whose
/// buffers are already gone.
void ReleaseEntryTable(EntryTable* table);

}  // namespace arcunpack
