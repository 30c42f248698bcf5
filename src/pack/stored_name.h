// Which stored names the packer may write: those the index reader reads
// back as themselves and an unpacker can place under a save path.
#pragma once

#include <cstddef>

#include "archive/entry_table.h"

/// Longest stored name written: the path buffer's 126 characters less the
/// shortest save path worth the name, one character, and its backslash. An
/// empty save path would leave room for one byte more, but puts the files
/// at the root of the drive.
constexpr int StoredNameLimit = PathCapacity - 1 - 2;

enum class NameProblem {
  None,
  TooShort,      // under MinNameLength: the reader runs on past its zero
  HoldsZero,     // the reader would end or shorten it there
  LeadsOutside,  // a ".." component: the reader leaves it out
  TooLong,       // over StoredNameLimit
  DeviceName,    // Windows would take its last level for a device
};

/// Checks the `length` bytes of a stored name (backslash-separated, code
/// page 932, a zero after them) against the reader's rules, by the same
/// byte-wise ".." test, and against those it keeps on Windows, wherever
/// the packing is done.
NameProblem CheckStoredName(const char* name, std::size_t length);

/// True when `name`, byte-wise, holds the component "..", separators being
/// backslash and slash, as the index reader sees it.
bool HoldsDotDotComponent(const char* name, std::size_t length);
