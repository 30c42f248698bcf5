// SPDX-License-Identifier: MIT
#include "common/path_split.h"

#include <cstdint>
#include <cstring>

#include "platform/streams.h"

namespace common {

namespace {

void Store(PathPart part, const char* begin, std::size_t length,
           std::size_t limit) {
  if (part.text == nullptr || part.capacity == 0) return;
  if (length > limit) length = limit;
  if (length > part.capacity - 1) length = part.capacity - 1;
  std::memcpy(part.text, begin, length);
  part.text[length] = 0;
}

// Whether the `length` bytes at `text` are all below 0x80, eight at a time.
bool IsAscii(const char* text, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; i < length; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void SplitPath(const char* path, PathPart drive, PathPart directory,
               PathPart name, PathPart extension) {
  const std::size_t driveLength = (path[0] != 0 && path[1] == ':') ? 2 : 0;
  Store(drive, path, driveLength, driveLength);

  const char* rest = path + driveLength;
  const char* nameStart = rest;  // just past the last separator
  const char* lastDot = nullptr;
  const char* cursor = rest;
  // A path of ASCII alone, as most are, holds no double-byte character:
  // its last separator and dot are then the last such bytes.
  const std::size_t restLength = std::strlen(rest);
  if (IsAscii(rest, restLength)) {
    cursor = rest + restLength;
    const char* backslash = std::strrchr(rest, '\\');
    const char* slash = std::strrchr(rest, '/');
    const char* separator =
        slash == nullptr || (backslash != nullptr && backslash > slash)
            ? backslash
            : slash;
    if (separator != nullptr) nameStart = separator + 1;
    const char* dot = std::strrchr(nameStart, '.');
    if (dot != nullptr) lastDot = dot;
  }
  while (*cursor != 0) {
    // No code page leads a character with an ASCII byte: most bytes
    // need no call.
    const auto byte = static_cast<unsigned char>(*cursor);
    if (byte >= 0x80 && platform::IsLeadByte(byte) && cursor[1] != 0) {
      cursor += 2;
      continue;
    }
    if (*cursor == '\\' || *cursor == '/') {
      nameStart = cursor + 1;
      lastDot = nullptr;
    } else if (*cursor == '.') {
      lastDot = cursor;
    }
    ++cursor;
  }
  const char* nameEnd = lastDot != nullptr ? lastDot : cursor;
  Store(directory, rest, static_cast<std::size_t>(nameStart - rest),
        PathPartLimit);
  Store(name, nameStart, static_cast<std::size_t>(nameEnd - nameStart),
        PathPartLimit);
  Store(extension, nameEnd, static_cast<std::size_t>(cursor - nameEnd),
        PathPartLimit);
}

}  // namespace common
