// SPDX-License-Identifier: MIT
// Display names of the Win32 back end: the ANSI code page, which is the
// stored names' own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/display_names.h"
#include "platform/win32/win32.h"

namespace platform {

bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity) {
  const int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stored, -1,
                                       nullptr, 0);
  if (wide <= 0) return false;
  WCHAR* text = new (std::nothrow) WCHAR[static_cast<std::size_t>(wide)];
  if (text == nullptr) return false;
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stored, -1, text, wide);
  const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, out,
                                          static_cast<int>(capacity), nullptr,
                                          nullptr);
  delete[] text;
  return written > 0;
}

// The ANSI code page is the locale's encoding here.
// Shown in the ANSI code page as stored. Windows maps the bytes that are no
// character (0x80, 0xA0, 0xFD to 0xFF) to U+0080 and private-use
// stand-ins; those count as none.
std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out) {
  WCHAR wide[2];
  const int count = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, character,
                                        static_cast<int>(width), wide, 2);
  if (count != 1 || wide[0] == 0x80 || (wide[0] >= 0xF8F0 && wide[0] <= 0xF8F3)) {
    return 0;
  }
  std::memcpy(out, character, width);
  return width;
}

void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity) {
  std::snprintf(out, capacity, "%s", stored);
}

bool DisplayShowsOnlyAscii() { return false; }

bool IsDisplayLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) != FALSE;
}

}  // namespace platform
