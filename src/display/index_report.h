// SPDX-License-Identifier: MIT
// How reading a whole index into a table ended, and its report: the one
// wording of a broken index for every arcpack mode.
#pragma once

#include <cstdint>

#include "archive/index_walk.h"

enum class IndexRead {
  Read,
  NotOpened,
  Broken,          // ends, or passes entry 0's data, inside the index
  TooManyEntries,  // more than TableCapacity entries
  NameTooLong,     // a name longer than the reader takes after any save path
};

/// Why and where the index walk stopped short.
struct WalkStop {
  WalkFault fault = WalkFault::None;
  std::uint64_t offset = 0;
  /// For NotOpened: the system's reason.
  int openError = 0;
};

/// Writes "arcpack: ARCHIVE: reason" to standard error, with the byte
/// offset where the index is broken, or for NotOpened the system's
/// reason.
void ReportIndexRead(const char* archive, IndexRead result,
                     const WalkStop& stop);
