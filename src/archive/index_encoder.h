// The index's bytes as a writer lays them out: the header, then per entry
// its lead bytes, offset and size fields and zero-ended stored name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/format.h"

/// Bytes of entry `index`'s record (counted from 0) for a stored name of
/// `nameLength` bytes: lead bytes, both fields, the name and its zero.
std::uint64_t EntryRecordLength(int index, std::uint64_t nameLength);

/// Bytes of the header and `count` records whose stored names hold
/// `nameBytes` bytes in all, zeros not counted: where entry 0's data begins.
std::uint64_t IndexLength(int count, std::uint64_t nameBytes);

/// Writes the HeaderLength bytes of `header` to `out` and returns how many
/// it wrote.
std::size_t EncodeHeader(const unsigned char* header, unsigned char* out);

/// Writes entry `index`'s record to `out`, which holds at least
/// EntryRecordLength(index, nameLength) bytes: the LeadLengthOf(index)
/// bytes of `lead`, `offset` and `size` as the reader decodes them, the
/// `nameLength` bytes of `name` and the zero that ends the name. Returns
/// how many bytes it wrote.
std::size_t EncodeEntryRecord(int index, const unsigned char* lead,
                              std::uint32_t offset, std::uint32_t size,
                              const char* name, std::size_t nameLength,
                              unsigned char* out);
