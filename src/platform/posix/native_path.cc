// SPDX-License-Identifier: MIT
#include "platform/posix/native_path.h"

#include <cstring>

#include "platform/posix/cp932.h"

namespace platform {
namespace posix {

bool MapToNativePath(const char* path, char* native, std::size_t capacity) {
  std::size_t length = 0;
  std::size_t i = 0;
  // No byte grows past three: the ASCII a path that fits even so begins
  // with is copied without a look at the room left.
  if (3 * std::strlen(path) < capacity) {
    for (; path[i] != 0 && static_cast<unsigned char>(path[i]) < 0x80; ++i) {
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
