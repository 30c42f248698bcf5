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
  // with is copied whole, found eight bytes at a time, and its backslashes
  // turned after.
  const std::size_t total = std::strlen(path);
  if (3 * total < capacity) {
    while (i + 8 <= total) {
      std::uint64_t word;
      std::memcpy(&word, path + i, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    while (i < total && static_cast<unsigned char>(path[i]) < 0x80) ++i;
    std::memcpy(native, path, i);
    char* const end = native + i;
    for (char* at = native;
         (at = static_cast<char*>(std::memchr(
             at, '\\', static_cast<std::size_t>(end - at)))) != nullptr;
         ++at) {
      *at = '/';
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
