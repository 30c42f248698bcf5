#include "pack/pack_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/texts.h"
#include "platform/memory.h"
#include "platform/streams.h"

// The refusals' texts name these limits in words; a limit that changes
// must change its text.
static_assert(MinNameLength == 5, "NameTooShortText says 5 bytes");
static_assert(StoredNameLimit == 124, "NameTooLongText says 124 bytes");
static_assert(TableCapacity == 3000, "PackTooManyEntriesText says 3000");
static_assert(ArchiveLimit == 0xFFFFFFFFu, "ArchiveTooLargeText says 4 GiB - 1");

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
    case Refusal::HoldsColon:
      return HoldsColonText;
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
    case Refusal::SameNameButCase:
      return SameNameButCaseText;
    case Refusal::TooManyEntries:
      return PackTooManyEntriesText;
    case Refusal::ArchiveTooLarge:
      return ArchiveTooLargeText;
    case Refusal::NotInOriginal:
      return NotInOriginalText;
  }
  return RefusedText;
}

namespace {
std::string aliasedPath;
std::string aliasShown;
}  // namespace

void ShowPathAs(const char* path, const char* shown) {
  aliasedPath = path;
  aliasShown = shown;
}

void ReportFailure(const char* what, const char* text) {
  char shown[EscapedCapacity(platform::NativePathLimit + 256)];
  char line[sizeof shown + 512];
  std::string named;
  if (what != nullptr && !aliasedPath.empty() &&
      std::strncmp(what, aliasedPath.c_str(), aliasedPath.size()) == 0 &&
      (what[aliasedPath.size()] == 0 || what[aliasedPath.size()] == ',')) {
    named = aliasShown + (what + aliasedPath.size());
    what = named.c_str();
  }
  if (what == nullptr) {
    std::snprintf(line, sizeof line, "%s%s\n", PackReportPrefix, text);
  } else {
    EscapeControlBytes(what, shown, sizeof shown);
    std::snprintf(line, sizeof line, "%s%s: %s\n", PackReportPrefix, shown,
                  text);
  }
  platform::WriteErrorText(line);
}

void ReportFailureWithReason(const char* what, const char* text, int error) {
  char line[512];
  std::snprintf(line, sizeof line, ReasonFormat, text,
                platform::ErrorText(error));
  ReportFailure(what, line);
}

namespace {
bool notesQuiet = false;
}  // namespace

void ReportNote(const char* what, const char* text) {
  if (!notesQuiet) ReportFailure(what, text);
}

void SetNotesQuiet(bool quiet) { notesQuiet = quiet; }

void ReportStoredFailure(const char* stored, const char* text) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  ReportFailure(shown, text);
}

namespace {
void EscapeStoredName(const char* stored, char* out, std::size_t capacity,
                      bool backslashes) {
  char converted[4 * PathCapacity];
  platform::StoredNameForDisplay(stored, converted, sizeof converted);
  EscapeRules rules;
  rules.backslashes = backslashes;
  rules.highBytes = platform::DisplayShowsOnlyAscii();
  rules.isLeadByte = platform::IsDisplayLeadByte;
  EscapeText(converted, out, capacity, rules);
}
}  // namespace

void DisplayStoredName(const char* stored, char* out, std::size_t capacity) {
  EscapeStoredName(stored, out, capacity, false);
}

void ListedStoredName(const char* stored, char* out, std::size_t capacity) {
  EscapeStoredName(stored, out, capacity, true);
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
    case NameProblem::HoldsColon:
      return Refusal::HoldsColon;
  }
  return Refusal::None;
}
