// Reads an existing archive's index with everything a repack keeps: the
// header bytes, each entry's lead bytes, byte range and stored name.
#pragma once

#include <cstdint>

#include "archive/index_walk.h"
#include "pack/pack_table.h"

enum class OriginalRead {
  Read,
  NotOpened,
  Broken,          // ends, or passes entry 0's data, inside the index
  TooManyEntries,  // more than TableCapacity entries
  NameTooLong,     // a name longer than the reader takes after any save path
};

/// Why and where the index walk stopped short.
struct OriginalTrouble {
  WalkFlaw flaw = WalkFlaw::None;
  std::uint64_t offset = 0;
};

/// Reads the archive at `nativePath` into an empty `table` by the index
/// walk, each entry with source Original; `trouble`, when given, says where
/// a walk that did not complete stopped. Data ranges are not checked
/// against the file.
OriginalRead ReadOriginalIndex(const char* nativePath, PackTable* table,
                               OriginalTrouble* trouble = nullptr);

/// Writes "arcpack: ARCHIVE: reason" to standard error, with the byte
/// offset where the index is broken.
void ReportOriginalRead(const char* archive, OriginalRead result,
                        const OriginalTrouble& trouble);
