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

}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b,
                          LeadByteTest isLeadByte) {
  for (std::size_t i = 0;; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == 0 || y == 0) return x == y;
    if (isLeadByte(x)) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      if (a[i + 1] == 0) return true;
      ++i;
    } else if (Upper(static_cast<char>(x)) != Upper(static_cast<char>(y))) {
      return false;
    }
  }
}

bool HoldsDotDotComponent(const char* name, std::size_t length) {
  DotDotScan scan;
  for (std::size_t i = 0; i < length; ++i) {
    scan.Take(static_cast<unsigned char>(name[i]));
  }
  return scan.LeadsOutside();
}

bool LeadsOutsideByWindowsRules(const char* savePath, const char* name,
                                LeadByteTest isLeadByte) {
  if (savePath[0] == 0 &&
      IsNameSeparator(static_cast<unsigned char>(name[0]))) {
    return true;
  }
  return AnyLevel(name, isLeadByte,
                  [isLeadByte](const char* level, std::size_t length) {
                    return IsDeviceLevel(level, length) ||
                           HoldsColon(level, length, isLeadByte);
                  });
}

NameProblem CheckStoredName(const char* name, std::size_t length,
                            LeadByteTest isLeadByte) {
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] == 0) return NameProblem::HoldsZero;
  }
  if (length < static_cast<std::size_t>(MinNameLength)) {
    return NameProblem::TooShort;
  }
  if (HoldsDotDotComponent(name, length)) return NameProblem::LeadsOutside;
  if (length > static_cast<std::size_t>(StoredNameLimit)) {
    return NameProblem::TooLong;
  }
  if (AnyLevel(name, isLeadByte,
               [isLeadByte](const char* level, std::size_t levelLength) {
                 return HoldsColon(level, levelLength, isLeadByte);
               })) {
    return NameProblem::HoldsColon;
  }
  // Any save path will do: the name never begins with a separator here.
  if (LeadsOutsideByWindowsRules("x", name, isLeadByte)) {
    return NameProblem::DeviceName;
  }
  return NameProblem::None;
}
