#include "archive_writer.h"

#include <cstdio>

namespace archive_writer {

void AppendField(std::string* bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::uint32_t FieldAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])}
             << (8 * i);
  }
  return value;
}

std::string BuildArchive(const std::vector<Entry>& entries,
                         const Layout& layout) {
  std::size_t indexLength = layout.header.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    indexLength += (i == 0 ? 5 : 4) + 8 + entries[i].name.size() + 1;
  }
  std::string bytes = layout.header;
  std::uint32_t offset = static_cast<std::uint32_t>(indexLength);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    bytes.append(i == 0 ? 5 : 4, layout.leadByte);
    AppendField(&bytes, offset);
    AppendField(&bytes, static_cast<std::uint32_t>(entries[i].data.size()));
    bytes += entries[i].name;
    bytes.push_back('\0');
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
  return std::fclose(file) == 0 && written;
}

}  // namespace archive_writer
