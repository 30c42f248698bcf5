// SPDX-License-Identifier: MIT
// Reads an existing archive's index with everything a repack keeps: the
// header bytes, each entry's lead bytes, byte range and stored name.
#pragma once

#include <cstdint>

#include "display/index_report.h"
#include "pack/pack_table.h"

/// Reads the archive at `nativePath` into an empty `table` by the index
/// walk, each entry with source Original; `stop`, when given, says where
/// a walk that did not complete stopped. Data ranges are not checked
/// against the file.
IndexRead ReadIndexIntoTable(const char* nativePath, PackTable* table,
                               WalkStop* stop = nullptr);
