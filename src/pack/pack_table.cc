#include "pack/pack_table.h"

#include <cstdio>

PackTable* ObtainPackTable() {
  return static_cast<PackTable*>(platform::ObtainLocalBlock(sizeof(PackTable)));
}

void ReleasePackTable(PackTable* table) { platform::ReleaseLocalBlock(table); }

const char* DescribeRefusal(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "accepted";
    case Refusal::NameTooShort:
      return "stored name shorter than 5 bytes would not read back";
    case Refusal::NameHoldsZero:
      return "stored name holds a zero byte";
    case Refusal::NameLeadsOutside:
      return "stored name holds a '..' component (0x5C trail bytes count "
             "as backslashes), so unpacking would skip it";
    case Refusal::NameTooLong:
      return "stored name longer than 124 bytes does not fit under any "
             "save path";
    case Refusal::DeviceName:
      return "names a device on Windows (CON, NUL, COM1 and the like), so "
             "unpacking there would skip it";
    case Refusal::NoCodePageForm:
      return "name has a character with no code page 932 form";
    case Refusal::HoldsBackslash:
      return "name holds a backslash, which the archive takes for a "
             "directory separator";
    case Refusal::NativePathTooLong:
      return "path too long";
    case Refusal::NotRegularFile:
      return "neither a regular file nor a directory";
    case Refusal::DirectoryUnreadable:
      return "cannot read the directory";
    case Refusal::SameStoredName:
      return "another file has the same stored name";
    case Refusal::TooManyEntries:
      return "an archive holds at most 3000 entries";
    case Refusal::ArchiveTooLarge:
      return "the archive would pass 4 GiB - 1 bytes";
    case Refusal::NotInOriginal:
      return "not in the original archive (--add appends it)";
  }
  return "refused";
}

void ReportFailure(const char* what, const char* text) {
  char line[platform::NativePathLimit + 256];
  if (what == nullptr) {
    std::snprintf(line, sizeof line, "arcpack: %s\n", text);
  } else {
    std::snprintf(line, sizeof line, "arcpack: %s: %s\n", what, text);
  }
  platform::WriteErrorText(line);
}

void ReportRefusal(const char* what, Refusal refusal) {
  ReportFailure(what, DescribeRefusal(refusal));
}

Refusal RefusalFor(NameProblem problem) {
  switch (problem) {
    case NameProblem::None:
      return Refusal::None;
    case NameProblem::TooShort:
      return Refusal::NameTooShort;
    case NameProblem::HoldsZero:
      return Refusal::NameHoldsZero;
    case NameProblem::LeadsOutside:
      return Refusal::NameLeadsOutside;
    case NameProblem::TooLong:
      return Refusal::NameTooLong;
    case NameProblem::DeviceName:
      return Refusal::DeviceName;
  }
  return Refusal::None;
}
