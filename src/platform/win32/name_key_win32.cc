// SPDX-License-Identifier: MIT
// Names on Windows: the system's own conversion from the ANSI code page
// and its own upper case decide, as they do when a file is opened.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/name_key.h"
#include "platform/windows_name_key.h"

namespace platform {
namespace {

constexpr UINT Cp932 = 932;

bool IsCp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

// Converted whole and without MB_ERR_INVALID_CHARS, as the ANSI calls
// convert a path: bytes that are no character become what they become
// there, and are one file when that is one name.
bool NameKey(const char* name, NameForm, char* key, std::size_t capacity) {
  const int units = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (units <= 0) return false;
  auto* wide = static_cast<wchar_t*>(
      std::malloc(2 * static_cast<std::size_t>(units) * sizeof(wchar_t)));
  if (wide == nullptr) return false;
  wchar_t* upper = wide + units;
  bool keyed = false;
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, units) == units &&
      LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide, units, upper,
                   units) == units) {
    WindowsKeyWriter writer(key, capacity);
    for (int i = 0; i + 1 < units; ++i) {
      writer.Add(static_cast<unsigned short>(upper[i]));
    }
    keyed = writer.Finish();
  }
  std::free(wide);
  return keyed;
}

bool StoredNameKey(const char* stored, char* key, std::size_t capacity) {
  WindowsKeyWriter writer(key, capacity);
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width =
        IsCp932Lead(static_cast<unsigned char>(stored[i])) && stored[i + 1] != 0
            ? 2
            : 1;
    wchar_t character = 0;
    if (MultiByteToWideChar(Cp932, MB_ERR_INVALID_CHARS, stored + i,
                            static_cast<int>(width), &character, 1) == 1) {
      writer.Add(WindowsUpperCase(static_cast<unsigned short>(character)));
    } else {
      for (std::size_t k = 0; k < width; ++k) {
        writer.AddUndecoded(static_cast<unsigned char>(stored[i + k]));
      }
    }
    i += width;
  }
  return writer.Finish();
}

}  // namespace platform
