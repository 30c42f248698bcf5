// SPDX-License-Identifier: MIT
// Native names of the POSIX back end: the bytes as given, code page 932
// crossed through UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/native_names.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"

namespace platform {

namespace {

std::size_t Utf8SequenceLength(unsigned char first) {
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

}  // namespace

char NativeSeparator() { return '/'; }

namespace {

// One character's code page 932 form, or 0 when it has none that comes
// back as itself: only such a character keeps its name when unpacked (the
// yen sign, for one, goes to 0x5C, the separator).
std::size_t CharacterToStored(const char* character, std::size_t width,
                              char* converted) {
  const std::size_t convertedLength =
      posix::Utf8ToCp932(character, width, converted);
  if (convertedLength == 0) return 0;
  char back[4];
  const std::size_t backLength =
      posix::Cp932ToUtf8(converted, convertedLength, back);
  if (backLength != width || std::memcmp(back, character, width) != 0) {
    return 0;
  }
  return convertedLength;
}

// The answers for one-byte characters, asked of the converter once each:
// most names are made of them, and two conversions a character cost more
// than the rest of the walk.
struct OneByteForm {
  bool known;
  std::size_t length;
  char converted[2];
};
OneByteForm oneByteForms[0x80];

std::size_t OneByteToStored(unsigned char byte, char* converted) {
  OneByteForm& form = oneByteForms[byte];
  if (!form.known) {
    const char character = static_cast<char>(byte);
    form.length = CharacterToStored(&character, 1, form.converted);
    form.known = true;
  }
  std::memcpy(converted, form.converted, sizeof form.converted);
  return form.length;
}

}  // namespace

std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; native[i] != 0;) {
    const std::size_t width =
        Utf8SequenceLength(static_cast<unsigned char>(native[i]));
    if (width == 0) return 0;
    for (std::size_t k = 1; k < width; ++k) {
      if ((static_cast<unsigned char>(native[i + k]) & 0xC0) != 0x80) return 0;
    }
    char converted[2];
    const std::size_t convertedLength =
        width == 1
            ? OneByteToStored(static_cast<unsigned char>(native[i]), converted)
            : CharacterToStored(native + i, width, converted);
    if (convertedLength == 0) return 0;
    if (length + convertedLength >= capacity) return 0;
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
  return length;
}

// As names on disk: UTF-8 whatever the locale.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity) {
  if (pattern[0] == 0) {
    if (capacity == 0) return false;
    out[0] = 0;
    return true;
  }
  return NativeNameToStored(pattern, out, capacity) != 0;
}

bool StoredNameToNative(const char* stored, char* native,
                        std::size_t capacity) {
  return posix::MapToNativePath(stored, native, capacity);
}

}  // namespace platform
