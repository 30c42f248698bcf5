// SPDX-License-Identifier: MIT
// The tests' own writer of the archive format, kept apart from src/archive/
// on purpose: it spells the layout out in plain numbers, so that no test
// checks the project's format code against itself. A 3-byte header, per
// entry its lead bytes (5 for the first, 4 after), a 4-byte offset, a
// 4-byte size and the zero-ended stored name, then every entry's data.
// Shared by the tests, the sample generator, the fuzz seeds and the bench.
#pragma once

#include <cstddef>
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

/// Where the parts of one entry stand in the bytes BuildArchive makes.
struct Place {
  std::size_t lead;         // its lead bytes
  std::size_t offsetField;  // its offset field
  std::size_t sizeField;    // its size field
  std::size_t name;         // its stored name, followed by a zero
  std::size_t data;         // its data
};

/// Appends `value` least significant byte first, `width` bytes wide.
void AppendField(std::string* bytes, std::uint32_t value, int width = 4);

/// Reads back the 4-byte field that starts at `at` in `bytes`.
std::uint32_t FieldAt(const std::string& bytes, std::size_t at);

/// `bytes` with the 4-byte field that starts at `at` set to `value`.
std::string WithField(std::string bytes, std::size_t at, std::uint32_t value);

/// Bytes of the header and the index of BuildArchive(entries, layout):
/// where entry 0's data begins.
std::size_t IndexLength(const std::vector<Entry>& entries,
                        const Layout& layout = Layout());

/// Where entry `i` of `entries` stands in BuildArchive(entries, layout).
Place PlaceOf(const std::vector<Entry>& entries, std::size_t i,
              const Layout& layout = Layout());

/// The bytes of an archive holding `entries`, their data in the same order
/// right after the index.
std::string BuildArchive(const std::vector<Entry>& entries,
                         const Layout& layout = Layout());

/// Writes `bytes` to `path`; false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace archive_writer
