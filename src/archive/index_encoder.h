// SPDX-License-Identifier: MIT
// The index's bytes as a writer lays them out, and the index's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/format.h"

namespace format {

/// Bytes of entry `index`'s record (counted from 0) for a stored name of
/// `nameLength` bytes: lead bytes, offset and size fields, the name and the
/// zero that ends it.
std::uint64_t EntryRecordLength(int index, std::uint64_t nameLength);

/// Bytes of the header and of `count` records whose stored names hold
/// `nameBytes` bytes in all, their zeros not counted: where entry 0's data
/// begins.
std::uint64_t IndexLength(int count, std::uint64_t nameBytes);

/// Writes the HeaderLength bytes of `header` to `out`; returns HeaderLength.
std::size_t EncodeHeader(const unsigned char* header, unsigned char* out);

/// What one entry's record holds.
struct EntryRecord {
  const unsigned char* lead;  ///< LeadLengthOf(index) bytes
  std::uint32_t offset;
  std::uint32_t size;
  const char* name;
  std::size_t nameLength;
};

/// Writes entry `index`'s record to `out`, which holds at least
/// EntryRecordLength(index, record.nameLength) bytes: the lead bytes, then
/// the offset and the size, each EntryFieldWidth bytes, least significant
/// first, then the name's bytes and a zero. Returns the bytes written,
/// EntryRecordLength(index, record.nameLength). The reader gets the name
/// back whole when it holds no zero byte and at least MinNameLength bytes.
std::size_t EncodeEntryRecord(int index, const EntryRecord& record,
                              unsigned char* out);

}  // namespace format
