// Lays out archives byte for byte as the tool reads them: a 3-byte header,
// per entry its lead bytes (5 for the first, 4 after), a 4-byte offset, a
// 4-byte size and the zero-ended stored name, then every entry's data.
// Shared by the sample generator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive_writer {

struct Entry {
  std::string name;  // stored name, code page 932 bytes, backslash-separated
  std::string data;
};

struct Layout {
  std::string header = std::string("ARC", 3);  // any 3 bytes
  char leadByte = 0;                           // fills every lead byte
};

/// Appends `value` least significant byte first, `width` bytes wide.
void AppendField(std::string* bytes, std::uint32_t value, int width = 4);

/// Reads back the 4-byte field that starts at `at` in `bytes`.
std::uint32_t FieldAt(const std::string& bytes, std::size_t at);

/// The bytes of an archive holding `entries`, their data in the same order
/// right after the index.
std::string BuildArchive(const std::vector<Entry>& entries,
                         const Layout& layout = Layout());

/// Writes `bytes` to `path`; false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace archive_writer
