// SPDX-License-Identifier: MIT
// Names on a POSIX file system: bytes, case and all. The tool's paths are
// mapped as every other call maps them, so the three code page 932 forms
// of one character are one name here as well.
#include <cstdlib>
#include <cstring>

#include "platform/name_key.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"
#include "platform/windows_name_key.h"

namespace platform {
namespace {

// Whether `native`, past its leading separators, is its own key: no run
// of separators, none at its end, no "." level.
bool IsOwnKey(const char* native, std::size_t length) {
  if (length == 0) return true;
  if (native[length - 1] == '/' || std::strstr(native, "//") != nullptr ||
      std::strstr(native, "/./") != nullptr) {
    return false;
  }
  const bool dotFirst = native[0] == '.' && (length == 1 || native[1] == '/');
  const bool dotLast =
      length >= 2 && native[length - 1] == '.' && native[length - 2] == '/';
  return !dotFirst && !dotLast;
}

// Runs of '/' as one, "." levels left out.
bool NativeKey(const char* native, char* key, std::size_t capacity) {
  while (*native == '/') ++native;
  const std::size_t whole = std::strlen(native);
  // Most paths are their own key: one copy, not a level at a time.
  if (whole < capacity && IsOwnKey(native, whole)) {
    std::memcpy(key, native, whole + 1);
    return true;
  }
  std::size_t length = 0;
  bool fits = true;
  for (const char* level = native; *level != 0;) {
    if (*level == '/') {
      ++level;
      continue;
    }
    std::size_t size = std::strcspn(level, "/");
    if (!(size == 1 && level[0] == '.')) {
      const std::size_t needed = size + (length > 0 ? 1 : 0);
      if (length + needed < capacity) {
        if (length > 0) key[length++] = '/';
        std::memcpy(key + length, level, size);
        length += size;
      } else {
        fits = false;
      }
    }
    level += size;
  }
  if (capacity == 0) return false;
  key[length] = 0;
  return fits;
}

// The code point of one UTF-8 character of `length` bytes, as iconv gives.
std::uint32_t DecodeUtf8(const unsigned char* bytes, std::size_t length) {
  if (length == 1) return bytes[0];
  std::uint32_t character = bytes[0] & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    character = (character << 6) | (bytes[i] & 0x3F);
  }
  return character;
}

}  // namespace

bool NameKey(const char* name, NameForm form, char* key, std::size_t capacity) {
  if (form == NameForm::Native) return NativeKey(name, key, capacity);
  const std::size_t room = 3 * std::strlen(name) + 1;
  // A path of the tool's own fits here; a call to malloc for each cost
  // more than the mapping.
  char own[posix::NativePathCapacity];
  char* native =
      room <= sizeof own ? own : static_cast<char*>(std::malloc(room));
  if (native == nullptr) return false;
  const bool keyed = posix::MapToNativePath(name, native, room) &&
                     NativeKey(native, key, capacity);
  if (native != own) std::free(native);
  return keyed;
}

bool StoredNameKey(const char* stored, char* key, std::size_t capacity) {
  WindowsKeyWriter writer(key, capacity);
  for (std::size_t i = 0; stored[i] != 0;) {
    // ASCII is itself in code page 932: no decoding for most bytes.
    const auto byte = static_cast<unsigned char>(stored[i]);
    if (byte < 0x80) {
      writer.Add(WindowsUpperCase(byte));
      ++i;
      continue;
    }
    const std::size_t width = posix::Cp932CharacterWidth(stored + i);
    unsigned char utf8[4];
    const std::size_t length =
        posix::Cp932ToUtf8(stored + i, width, reinterpret_cast<char*>(utf8));
    if (length == 0) {
      for (std::size_t k = 0; k < width; ++k) {
        writer.AddUndecoded(static_cast<unsigned char>(stored[i + k]));
      }
    } else {
      writer.Add(WindowsUpperCase(DecodeUtf8(utf8, length)));
    }
    i += width;
  }
  return writer.Finish();
}

}  // namespace platform
