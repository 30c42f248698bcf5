// SPDX-License-Identifier: MIT
// Reads an existing archive's index with everything a repack keeps: the
// header bytes, each entry's lead bytes, byte range and stored name.
#pragma once

#include <cstdint>

#include "pack/pack_table.h"
#include "read/read_archive.h"

namespace pack {

/// Reads the archive at `nativePath` into an empty `table` by the one
/// reader, each entry with source Original; `stop`, when given, says where
/// a walk that did not complete stopped, and `length` gets the length of
/// the file read (0 for one that is not a regular file). Data ranges are
/// not checked against the file.
reader::IndexRead ReadIndexIntoTable(const char* nativePath, PackTable* table,
                                     reader::WalkStop* stop = nullptr,
                                     std::uint64_t* length = nullptr);

/// Fills an empty `table` from a read archive's header and entries, each
/// with source Original; every name must fit (ReadWithReadableNames).
void FillPackTable(const reader::ReadArchive& archive, PackTable* table);

}  // namespace pack
