#include "archive/stored_name.h"

#include <cstddef>
#include <cstring>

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

// The one fold both comparisons use: the character of `name` at `*at` as
// Windows compares names, into `out` (one byte, or both of a double-byte
// character, which stay as they are); `*at` moves past it. A lead byte
// that ends the name stands alone.
std::size_t FoldCharacter(const char* name, std::size_t* at,
                          LeadByteTest isLeadByte, char out[2]) {
  const char byte = name[*at];
  if (isLeadByte(static_cast<unsigned char>(byte)) && name[*at + 1] != 0) {
    out[0] = byte;
    out[1] = name[*at + 1];
    *at += 2;
    return 2;
  }
  out[0] = Upper(byte);
  *at += 1;
  return 1;
}

}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b,
                          LeadByteTest isLeadByte) {
  std::size_t i = 0;
  std::size_t k = 0;
  while (a[i] != 0 && b[k] != 0) {
    char x[2] = {};
    char y[2] = {};
    const std::size_t length = FoldCharacter(a, &i, isLeadByte, x);
    if (FoldCharacter(b, &k, isLeadByte, y) != length || x[0] != y[0] ||
        (length == 2 && x[1] != y[1])) {
      return false;
    }
  }
  return a[i] == 0 && b[k] == 0;
}

bool FoldNameCase(const char* name, char* out, std::size_t capacity,
                  LeadByteTest isLeadByte) {
  std::size_t at = 0;
  std::size_t length = 0;
  while (name[at] != 0) {
    char folded[2];
    const std::size_t bytes = FoldCharacter(name, &at, isLeadByte, folded);
    if (length + bytes >= capacity) return false;
    out[length++] = folded[0];
    if (bytes == 2) out[length++] = folded[1];
  }
  if (capacity == 0) return false;
  out[length] = 0;
  return true;
}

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
  // Any save path will do: the name never begins with a separator here.
  if (LeadsOutsideByWindowsRules("x", name, isLeadByte)) {
    return NameFault::DeviceName;
  }
  return NameFault::None;
}
