// SPDX-License-Identifier: MIT
#include "archive_writer.h"

#include <cstdio>

namespace archive_writer {

namespace {

std::size_t LeadLength(std::size_t i) { return i == 0 ? 5 : 4; }

// Lead bytes, two fields, the name and its zero.
std::size_t RecordLength(const std::vector<Entry>& entries, std::size_t i) {
  // For a first entry named cg\a.bmp this is 5 + 8 + 8 + 1 = 22 bytes.
  return LeadLength(i) + 8 + entries[i].name.size() + 1;
}

}  // namespace

void AppendField(std::string* bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    // Shifting fixes the byte order whatever the host's: 0x1234 at width 4 gives 34 12 00 00. A
    // width above 4 would shift past the value's 32 bits.
    bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::uint32_t FieldAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The caller ensures four bytes from `at`. Going through unsigned char keeps a byte such as
    // 0x95 from counting as negative.
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])}
             << (8 * i);
  }
  return value;
}

std::string WithField(std::string bytes, std::size_t at, std::uint32_t value) {
  std::string field;
  AppendField(&field, value);
  // The new field replaces exactly four bytes, so later positions hold only if four remain at
  // `at`.
  return bytes.replace(at, 4, field);
}

std::size_t IndexLength(const std::vector<Entry>& entries,
                        const Layout& layout) {
  std::size_t length = layout.header.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    length += RecordLength(entries, i);
  }
  return length;
}

Place PlaceOf(const std::vector<Entry>& entries, std::size_t i,
              const Layout& layout) {
  Place place{};
  place.lead = layout.header.size();
  // In the worked example, entry 1 has its lead at 25, fields at 29 and 33, name at 37 and data at
  // 46 + 100 = 146.
  for (std::size_t k = 0; k < i; ++k) place.lead += RecordLength(entries, k);
  place.offsetField = place.lead + LeadLength(i);
  place.sizeField = place.offsetField + 4;
  place.name = place.sizeField + 4;
  place.data = IndexLength(entries, layout);
  for (std::size_t k = 0; k < i; ++k) place.data += entries[k].data.size();
  return place;
}

std::string BuildArchive(const std::vector<Entry>& entries,
                         const Layout& layout) {
  std::string bytes = layout.header;
  // Offsets count from the archive's first byte, header included.
  std::uint32_t offset =
      static_cast<std::uint32_t>(IndexLength(entries, layout));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    bytes.append(LeadLength(i), layout.leadByte);
    AppendField(&bytes, offset);
    AppendField(&bytes, static_cast<std::uint32_t>(entries[i].data.size()));
    bytes += entries[i].name;
    bytes.push_back('\0');
    // An empty entry leaves the offset unchanged, so the next one shares it.
    offset += static_cast<std::uint32_t>(entries[i].data.size());
  }
  for (const Entry& entry : entries) bytes += entry.data;
  return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes buffered bytes and can itself fail; it comes first so that a short write still
  // closes the file.
  return std::fclose(file) == 0 && written;
}

}  // namespace archive_writer
