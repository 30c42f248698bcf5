// SPDX-License-Identifier: MIT
#include "archive/stored_name.h"

#include <cstddef>
#include <cstring>

namespace format {

namespace {

char Upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A')
                                    : byte;
}

// The reserved names as Windows matches them: the part of the level before
// its first dot or colon, trailing blanks dropped, in any ASCII case.
constexpr const char* DeviceNames[] = {"CON", "PRN", "AUX", "NUL",
                                       "CONIN$", "CONOUT$"};
// COM and LPT take one digit, 1 to 9: COM0 and COM10 are ordinary names.
constexpr const char* NumberedDeviceNames[] = {"COM", "LPT"};

bool SameIgnoringCase(const char* level, std::size_t length,
                      const char* device) {
  std::size_t i = 0;
  for (; i < length && device[i] != 0; ++i) {
    if (Upper(level[i]) != device[i]) return false;
  }
  return i == length && device[i] == 0;
}

bool IsDeviceName(const char* level) {
  std::size_t length = 0;
  while (level[length] != 0 && level[length] != '.' && level[length] != ':') {
    ++length;
  }
  while (length > 0 && level[length - 1] == ' ') --length;
  for (const char* device : DeviceNames) {
    if (SameIgnoringCase(level, length, device)) return true;
  }
  if (length != 4 || level[3] < '1' || level[3] > '9') return false;
  for (const char* device : NumberedDeviceNames) {
    if (SameIgnoringCase(level, 3, device)) return true;
  }
  return false;
}

// True when a level holds a colon outside a double-byte character: a drive
// ("C:x"), or on NTFS a hidden stream of another file ("a.txt:evil").
bool HoldsColon(const char* level, std::size_t length, LeadByteTest isLeadByte) {
  for (std::size_t i = 0; i < length; ++i) {
    if (isLeadByte(static_cast<unsigned char>(level[i])) && i + 1 < length) {
      ++i;
    } else if (level[i] == ':') {
      return true;
    }
  }
  return false;
}

bool IsDeviceLevel(const char* level, std::size_t length) {
  // Every device name begins with one of these: most levels go no further.
  switch (Upper(length > 0 ? level[0] : 0)) {
    case 'A': case 'C': case 'L': case 'N': case 'P': break;
    default: return false;
  }
  // No device name is longer than this, blanks and an extension aside.
  char copy[16];
  const std::size_t kept = length < sizeof copy ? length : sizeof copy - 1;
  std::memcpy(copy, level, kept);
  copy[kept] = 0;
  return IsDeviceName(copy);
}

// Calls `check` on every level of `name`, cut where the code page sees a
// separator; true when one says so.
template <typename Check>
bool AnyLevel(const char* name, LeadByteTest isLeadByte, Check check) {
  const char* level = name;
  for (const char* cursor = name;;) {
    if (*cursor == 0 || IsNameSeparator(static_cast<unsigned char>(*cursor))) {
      if (check(level, static_cast<std::size_t>(cursor - level))) return true;
      if (*cursor == 0) return false;
      level = ++cursor;
      continue;
    }
    const bool pair =
        isLeadByte(static_cast<unsigned char>(*cursor)) && cursor[1] != 0;
    cursor += pair ? 2 : 1;
  }
}

}  // namespace

bool HoldsDotDotComponent(const char* name, std::size_t length) {
  DotDotScan scan;
  for (std::size_t i = 0; i < length; ++i) {
    scan.Take(static_cast<unsigned char>(name[i]));
  }
  return scan.LeadsOutside();
}

bool IsBareDrive(const char* path) {
  return path[0] != 0 && path[1] == ':' && path[2] == 0;
}

bool LeadsOutsideByWindowsRules(const char* savePath, const char* name,
                                LeadByteTest isLeadByte) {
  // The join adds no separator after a lone one, so the name's own makes
  // the second.
  const bool bare =
      savePath[0] == 0 ||
      (IsNameSeparator(static_cast<unsigned char>(savePath[0])) &&
       savePath[1] == 0);
  if (bare && IsNameSeparator(static_cast<unsigned char>(name[0]))) {
    return true;
  }
  return AnyLevel(name, isLeadByte,
                  [isLeadByte](const char* level, std::size_t length) {
                    return IsDeviceLevel(level, length) ||
                           HoldsColon(level, length, isLeadByte);
                  });
}

NameFault CheckStoredName(const char* name, std::size_t length,
                            LeadByteTest isLeadByte) {
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] == 0) return NameFault::HoldsZero;
  }
  if (length < static_cast<std::size_t>(MinNameLength)) {
    return NameFault::TooShort;
  }
  if (HoldsDotDotComponent(name, length)) return NameFault::LeadsOutside;
  if (length > static_cast<std::size_t>(StoredNameLimit)) {
    return NameFault::TooLong;
  }
  if (AnyLevel(name, isLeadByte,
               [isLeadByte](const char* level, std::size_t levelLength) {
                 return HoldsColon(level, levelLength, isLeadByte);
               })) {
    return NameFault::HoldsColon;
  }
  // What LeadsOutsideByWindowsRules adds for a name that holds no colon
  // and begins with no separator, as here: a device name.
  if (AnyLevel(name, isLeadByte, IsDeviceLevel)) return NameFault::DeviceName;
  return NameFault::None;
}

}  // namespace format
