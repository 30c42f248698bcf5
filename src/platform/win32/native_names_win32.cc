// SPDX-License-Identifier: MIT
// Native names of the Win32 back end: ANSI code page strings, the same
// bytes the archive stores, so names cross unchanged.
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

#include "platform/native_names.h"
#include "platform/win32/win32.h"

namespace platform {

char NativeSeparator() { return '\\'; }

// Arguments come in the ANSI code page, the one stored names are taken in.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity) {
  const std::size_t length = std::strlen(pattern);
  if (length >= capacity) return false;
  std::memcpy(out, pattern, length + 1);
  return true;
}

std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity) {
  // The system puts '?' where a character has no ANSI form; no real file
  // name holds one.
  if (std::strchr(native, '?') != nullptr) return 0;
  const std::size_t length = std::strlen(native);
  if (length >= capacity) return 0;
  std::memcpy(out, native, length + 1);
  return length;
}

bool StoredNameToNative(const char* stored, char* native,
                        std::size_t capacity) {
  std::size_t i = 0;
  for (; stored[i] != 0; ++i) {
    if (i + 1 >= capacity) {
      native[0] = 0;
      return false;
    }
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(stored[i])) != FALSE &&
                      stored[i + 1] != 0;
    if (lead) {
      if (i + 2 >= capacity) {
        native[0] = 0;
        return false;
      }
      native[i] = stored[i];
      ++i;
      native[i] = stored[i];
    } else {
      native[i] = stored[i] == '/' ? '\\' : stored[i];
    }
  }
  native[i] = 0;
  return true;
}

}  // namespace platform
