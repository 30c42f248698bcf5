// SPDX-License-Identifier: MIT
// Code page 932 helpers of the POSIX back end, for its path mapping and
// console, and for the whole-run fuzzer, which must judge names as the back
// end maps them; the page decodes by a table of its own behind the same
// calls. Nothing else below src/ uses them.
#pragma once

#include <cstddef>

namespace platform {
namespace posix {

/// True when `byte` begins a double-byte character of code page 932.
inline bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

/// How many bytes the character at `text` takes: 2 for a lead byte with a
/// byte after it, else 1. `text` points at a non-zero byte.
inline std::size_t Cp932CharacterWidth(const char* text) {
  return IsCp932LeadByte(static_cast<unsigned char>(text[0])) && text[1] != 0
             ? 2
             : 1;
}

/// Converts one code page 932 character of `width` bytes to UTF-8 into
/// `out` (room for 4 bytes); ASCII passes as it is. Returns the UTF-8
/// length, or 0 when the bytes are not a character of code page 932.
std::size_t Cp932ToUtf8(const char* character, std::size_t width, char* out);

/// Converts one UTF-8 character of `width` bytes to code page 932 into
/// `out` (room for 2 bytes). Returns the length, or 0 when it has none.
std::size_t Utf8ToCp932(const char* character, std::size_t width, char* out);

}  // namespace posix
}  // namespace platform
