#include "pack/stored_name.h"

#include "archive/stored_name.h"
#include "platform/platform.h"

namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

}  // namespace

// Byte-wise on purpose: a 0x5C trail byte counts as a separator here, as it
// does in the reader, so "表.." (95 5C 2E 2E) is caught.
bool HoldsDotDotComponent(const char* name, std::size_t length) {
  std::size_t componentLength = 0;
  bool allDots = true;
  for (std::size_t i = 0; i <= length; ++i) {
    if (i == length || IsSeparator(name[i])) {
      if (componentLength == 2 && allDots) return true;
      componentLength = 0;
      allDots = true;
    } else {
      ++componentLength;
      allDots = allDots && name[i] == '.';
    }
  }
  return false;
}

NameProblem CheckStoredName(const char* name, std::size_t length) {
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
  // Any save path will do: the name never begins with a separator here.
  if (LeadsOutsideByWindowsRules("x", name, platform::IsLeadByte)) {
    return NameProblem::DeviceName;
  }
  return NameProblem::None;
}
