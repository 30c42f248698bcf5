// SPDX-License-Identifier: MIT
// The archive's layout: a header, then per entry lead bytes, an offset and a
// size field and a zero-ended stored name; the index ends where entry 0's
// data begins. Every reader and writer of the format takes its sizes here.
#pragma once

#include <cstdint>

namespace format {

/// Bytes of the archive header.
constexpr int HeaderLength = 3;
/// Lead bytes before entry 0's fields, and before every later entry's.
constexpr int FirstLeadLength = 5;
constexpr int LeadLength = 4;
/// Width of the offset and of the size field.
constexpr int EntryFieldWidth = 4;
/// A zero byte ends a stored name only once the name holds this many bytes;
/// zero bytes before that are passed over.
constexpr int MinNameLength = 5;
/// Entries an index may hold.
constexpr int TableCapacity = 3000;
/// The longest path an entry unpacks to, save path, backslash and stored
/// name together, as the games' unpacker holds it: 126 characters.
constexpr int LongestPath = 126;
/// Room for the longest stored name a reader keeps, and its zero.
constexpr int StoredNameRoom = LongestPath + 1;
/// The greatest archive length: every entry's end, one past its last byte,
/// must be a 32-bit value, as readers add offset and size.
constexpr std::uint64_t ArchiveLimit = 0xFFFFFFFFu;

/// Lead bytes before the fields of entry `index` (counted from 0).
constexpr int LeadLengthOf(int index) {
  return index == 0 ? FirstLeadLength : LeadLength;
}

}  // namespace format
