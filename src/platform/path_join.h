// SPDX-License-Identifier: MIT
// How a directory and a name below it make one path, for both tools and
// both back ends. A directory that ends in a separator gets no second one:
// on Windows "\" and a backslash begin a server's share (\\host\share).
// Plain functions over the caller's buffer: arcunpack runs without the C++
// runtime library.
#pragma once

#include <cstddef>
#include <cstring>

namespace platform {

/// Tells whether `byte` begins a double-byte character of a path's encoding.
using PathLeadByte = bool (*)(unsigned char byte);

/// True when `path` ends in a backslash or a slash that is not the second
/// byte of a double-byte character, as `isLeadByte` tells them.
inline bool EndsInSeparator(const char* path, PathLeadByte isLeadByte) {
  bool separator = false;
  for (std::size_t i = 0; path[i] != 0; ++i) {
    separator = false;
    // No code page leads with an ASCII byte: most bytes need no call.
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte >= 0x80 && isLeadByte(byte) && path[i + 1] != 0) {
      ++i;
    } else {
      separator = path[i] == '\\' || path[i] == '/';
    }
  }
  return separator;
}

/// The bytes `directory` takes before a name joined to it: its own and the
/// separator, unless it ends in one.
inline std::size_t JoinedPrefixLength(const char* directory,
                                      PathLeadByte isLeadByte) {
  return std::strlen(directory) + (EndsInSeparator(directory, isLeadByte) ? 0 : 1);
}

/// JoinPath with `prefix`, JoinedPrefixLength of `directory`, found once
/// for many names.
inline bool JoinPathAfter(const char* directory, std::size_t prefix,
                          char separator, const char* name, char* out,
                          std::size_t capacity) {
  const std::size_t length = std::strlen(directory);
  const std::size_t nameLength = std::strlen(name);
  if (prefix + nameLength >= capacity) return false;
  std::memcpy(out, directory, length);
  if (prefix > length) out[length] = separator;
  std::memcpy(out + prefix, name, nameLength + 1);
  return true;
}

/// `directory`, `separator` unless it ends in one, then `name`, zero-ended,
/// into `out`; false, and `out` left unfinished, when it does not fit
/// `capacity` bytes.
inline bool JoinPath(const char* directory, char separator, const char* name,
                     PathLeadByte isLeadByte, char* out, std::size_t capacity) {
  return JoinPathAfter(directory, JoinedPrefixLength(directory, isLeadByte),
                       separator, name, out, capacity);
}

}  // namespace platform
