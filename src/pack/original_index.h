// Reads an existing archive's index with everything a repack keeps: the
// header bytes, each entry's lead bytes, byte range and stored name.
#pragma once

#include "pack/pack_table.h"

enum class OriginalRead {
  Read,
  NotOpened,
  Broken,          // ends, or passes entry 0's data, inside the index
  TooManyEntries,  // more than TableCapacity entries
  NameTooLong,     // a name longer than the reader takes after any save path
};

/// Reads the archive at `nativePath` into an empty `table`, by the index
/// reader's rules (the same name rule, the same end test), each entry with
/// source Original. Data ranges are not checked against the file.
OriginalRead ReadOriginalIndex(const char* nativePath, PackTable* table);

/// Names the reason, in a few words.
const char* DescribeOriginalRead(OriginalRead result);
