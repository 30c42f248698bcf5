// SPDX-License-Identifier: MIT
// The page's back end of platform/posix/cp932.h: a table made at build time
// from the build machine's iconv stands in for iconv, which the browser
// lacks, so names decode as arcpack's on Linux.
#include "platform/posix/cp932.h"

#include <cstdint>

namespace {

#include "cp932_table.inc"

std::uint32_t CharacterOf(const unsigned char* bytes, std::size_t width) {
  if (width == 1) {
    return bytes[0] < 0x80 ? bytes[0] : SingleByteTable[bytes[0] - 0x80];
  }
  if (bytes[0] < 0x80) return 0;
  return DoubleByteTable[(bytes[0] - 0x80) * 256 + bytes[1]];
}

std::size_t PutUtf8(std::uint32_t character, char* out) {
  if (character < 0x80) {
    out[0] = static_cast<char>(character);
    return 1;
  }
  if (character < 0x800) {
    out[0] = static_cast<char>(0xC0 | character >> 6);
    out[1] = static_cast<char>(0x80 | (character & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | character >> 12);
  out[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (character & 0x3F));
  return 3;
}

// The character of one UTF-8 sequence of `width` bytes, or 0.
std::uint32_t Utf8Character(const unsigned char* bytes, std::size_t width) {
  if (width == 1) return bytes[0] < 0x80 ? bytes[0] : 0;
  if (width == 2) return (bytes[0] & 0x1Fu) << 6 | (bytes[1] & 0x3Fu);
  if (width == 3) {
    return (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 |
           (bytes[2] & 0x3Fu);
  }
  return 0;
}

}  // namespace

namespace platform {
namespace posix {

std::size_t Cp932ToUtf8(const char* character, std::size_t width, char* out) {
  const std::uint32_t decoded =
      CharacterOf(reinterpret_cast<const unsigned char*>(character), width);
  if (decoded == 0) return 0;
  return PutUtf8(decoded, out);
}

std::size_t Utf8ToCp932(const char* character, std::size_t width, char* out) {
  const std::uint32_t wanted =
      Utf8Character(reinterpret_cast<const unsigned char*>(character), width);
  if (wanted == 0) return 0;
  if (wanted < 0x80) {
    out[0] = static_cast<char>(wanted);
    return 1;
  }
  // Rare (typed patterns only): a scan is fast enough. The first code that
  // decodes to the character is the one iconv encodes it to.
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(byte)) &&
        SingleByteTable[byte - 0x80] == wanted) {
      out[0] = static_cast<char>(byte);
      return 1;
    }
  }
  for (unsigned code = 0; code < 128 * 256; ++code) {
    if (DoubleByteTable[code] == wanted &&
        IsCp932LeadByte(static_cast<unsigned char>(0x80 + code / 256))) {
      out[0] = static_cast<char>(0x80 + code / 256);
      out[1] = static_cast<char>(code % 256);
      return 2;
    }
  }
  return 0;
}

}  // namespace posix
}  // namespace platform
