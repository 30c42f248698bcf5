// SPDX-License-Identifier: MIT
#include "archive/index_encoder.h"

#include <cstring>

namespace format {

namespace {

// Least significant byte first, as ReadIndexField reads it back.
void EncodeField(std::uint32_t value, unsigned char* out) {
  for (int i = 0; i < EntryFieldWidth; ++i) {
    // Shifting instead of copying memory keeps the result independent of the machine's byte order:
    // 0x1234 becomes 34 12 00 00.
    out[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace

// A five-byte name takes 5 + 8 + 5 + 1 = 19 bytes in entry 0 and 18 in any later one.
std::uint64_t EntryRecordLength(int index, std::uint64_t nameLength) {
  return static_cast<std::uint64_t>(LeadLengthOf(index)) +
         2 * EntryFieldWidth + nameLength + 1;
}

std::uint64_t IndexLength(int count, std::uint64_t nameBytes) {
  // Without entries only the header counts, whatever nameBytes says. Otherwise two entries with 11
  // name bytes take 3 + 14 + 13 + 11 = 41.
  if (count <= 0) return HeaderLength;
  // Records differ only in their names and in entry 0's longer lead.
  return HeaderLength + EntryRecordLength(0, 0) +
         static_cast<std::uint64_t>(count - 1) * EntryRecordLength(1, 0) +
         nameBytes;
}

std::size_t EncodeHeader(const unsigned char* header, unsigned char* out) {
  std::memcpy(out, header, HeaderLength);
  return HeaderLength;
}

std::size_t EncodeEntryRecord(int index, const EntryRecord& record,
                              unsigned char* out) {
  const auto leadLength = static_cast<std::size_t>(LeadLengthOf(index));
  std::memcpy(out, record.lead, leadLength);
  unsigned char* at = out + leadLength;
  EncodeField(record.offset, at);
  EncodeField(record.size, at + EntryFieldWidth);
  at += 2 * EntryFieldWidth;
  // memcpy must not get a null pointer even for zero bytes, so an empty name may come with a null
  // one.
  if (record.nameLength > 0) std::memcpy(at, record.name, record.nameLength);
  at[record.nameLength] = 0;
  // The same sum as EntryRecordLength, so a caller can advance by it to the next record.
  return leadLength + 2 * EntryFieldWidth + record.nameLength + 1;
}

}  // namespace format
