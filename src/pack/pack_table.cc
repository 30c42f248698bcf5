#include "pack/pack_table.h"

#include <cstdio>

#include "common/texts.h"

PackTable* ObtainPackTable() {
  return static_cast<PackTable*>(platform::ObtainLocalBlock(sizeof(PackTable)));
}

void ReleasePackTable(PackTable* table) { platform::ReleaseLocalBlock(table); }

const char* DescribeRefusal(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return AcceptedText;
    case Refusal::NameTooShort:
      return NameTooShortText;
    case Refusal::NameHoldsZero:
      return NameHoldsZeroText;
    case Refusal::NameLeadsOutside:
      return NameLeadsOutsideText;
    case Refusal::NameTooLong:
      return NameTooLongText;
    case Refusal::DeviceName:
      return DeviceNameText;
    case Refusal::NoCodePageForm:
      return NoCodePageFormText;
    case Refusal::HoldsBackslash:
      return HoldsBackslashText;
    case Refusal::NativePathTooLong:
      return NativePathTooLongText;
    case Refusal::NotRegularFile:
      return NotRegularFileText;
    case Refusal::DirectoryUnreadable:
      return DirectoryUnreadableText;
    case Refusal::SameStoredName:
      return SameStoredNameText;
    case Refusal::TooManyEntries:
      return PackTooManyEntriesText;
    case Refusal::ArchiveTooLarge:
      return ArchiveTooLargeText;
    case Refusal::NotInOriginal:
      return NotInOriginalText;
  }
  return RefusedText;
}

void ReportFailure(const char* what, const char* text) {
  char line[platform::NativePathLimit + 256];
  if (what == nullptr) {
    std::snprintf(line, sizeof line, "%s%s\n", PackReportPrefix, text);
  } else {
    std::snprintf(line, sizeof line, "%s%s: %s\n", PackReportPrefix, what,
                  text);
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
