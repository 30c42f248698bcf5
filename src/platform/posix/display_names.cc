// SPDX-License-Identifier: MIT
// Display names of the POSIX back end: UTF-8, whatever the locale.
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

#include "platform/display_names.h"
#include "platform/posix/cp932.h"

namespace platform {

bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width = posix::Cp932CharacterWidth(stored + i);
    char converted[4];
    const std::size_t convertedLength =
        posix::Cp932ToUtf8(stored + i, width, converted);
    if (convertedLength == 0 || length + convertedLength >= capacity) {
      return false;
    }
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
  return true;
}

std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out) {
  return posix::Cp932ToUtf8(character, width, out);
}

// Unpacking makes UTF-8 names whatever the locale, so listings and
// messages show the same bytes.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width = posix::Cp932CharacterWidth(stored + i);
    char converted[4];
    std::size_t convertedLength =
        posix::Cp932ToUtf8(stored + i, width, converted);
    if (convertedLength == 0) {
      converted[0] = '?';
      convertedLength = 1;
    }
    if (length + convertedLength >= capacity) break;
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
}

bool DisplayShowsOnlyAscii() {
  // The program sets the locale as it starts; setting it here, at the first
  // name shown, would change how everything after it behaves.
  static const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return !utf8;
}

bool IsDisplayLeadByte(unsigned char) { return false; }

}  // namespace platform
