/*
 * Turns stored names into text for listings and reports. Every function here ends in one helper,
 * which converts the name for display first and escapes the result second; the listing form
 * differs only in one flag.
 */
#include "archive/shown_name.h"

#include <cstdio>

#include "common/control_escape.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/tree.h"

void ReportStoredFailure(const char* stored, const char* text) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  ReportFailure(shown, text);
}

namespace {
void EscapeStoredName(const char* stored, char* out, std::size_t capacity,
                      bool backslashes) {
  // DisplayNameCapacity is EscapedCapacity of this same size: change the two together, or an
  // escaped name may no longer fit.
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

std::string DescribeArchiveEntry(const char* archive, int index,
                                 const char* stored) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  // snprintf cuts text that does not fit, and the return copies the buffer into a string.
  char what[platform::NativePathLimit + sizeof shown + 64];
  std::snprintf(what, sizeof what, ArchiveEntryFormat, archive, index + 1,
                shown);
  return what;
}
