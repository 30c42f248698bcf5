// SPDX-License-Identifier: MIT
#include "platform/posix/native_path.h"

#include <cstdint>
#include <cstring>

#include "platform/posix/cp932.h"

namespace platform {
namespace posix {

bool MapToNativePath(const char* path, char* native, std::size_t capacity) {
  std::size_t length = 0;
  std::size_t i = 0;
  // No byte grows past three: the ASCII a path that fits even so begins
  // with is copied eight bytes at a time, its backslashes turned in the
  // word.
  const std::size_t total = std::strlen(path);
  if (3 * total < capacity) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t Backslash = 0x5C;
    constexpr std::uint64_t Slash = 0x2F;
    while (i + 8 <= total) {
      std::uint64_t word;
      std::memcpy(&word, path + i, sizeof word);
      if ((word & ~Low7) != 0) break;
      // The high bit of each byte that is a backslash, no other.
      const std::uint64_t apart = word ^ (Backslash * Ones);
      const std::uint64_t backslashes = ~(((apart & Low7) + Low7) | apart | Low7);
      word ^= (backslashes >> 7) * (Backslash ^ Slash);
      std::memcpy(native + i, &word, sizeof word);
      i += 8;
    }
    for (; i < total && static_cast<unsigned char>(path[i]) < 0x80; ++i) {
      native[i] = path[i] == '\\' ? '/' : path[i];
    }
    length = i;
  }
  while (path[i] != 0) {
    // ASCII is itself in both: a call a byte cost more than the rest of the
    // path's mapping.
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte < 0x80) {
      if (length + 1 >= capacity) {
        native[0] = 0;
        return false;
      }
      native[length++] = byte == '\\' ? '/' : static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t width = Cp932CharacterWidth(path + i);
    char converted[4];
    std::size_t convertedLength;
    if (path[i] == '\\') {
      converted[0] = '/';
      convertedLength = 1;
    } else {
      convertedLength = Cp932ToUtf8(path + i, width, converted);
      if (convertedLength == 0) {
        std::memcpy(converted, path + i, width);
        convertedLength = width;
      }
    }
    if (length + convertedLength >= capacity) {
      native[0] = 0;
      return false;
    }
    std::memcpy(native + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  native[length] = 0;
  return true;
}

}  // namespace posix
}  // namespace platform
