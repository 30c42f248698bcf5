// SPDX-License-Identifier: MIT
#include "arcpack/list_mode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arcpack/json_text.h"
#include "archive/stored_name.h"
#include "arcpack/archive_read.h"
#include "common/report.h"
#include "common/texts.h"
#include "display/entry_problems.h"
#include "display/shown_name.h"
#include "platform/display_names.h"
#include "platform/native_files.h"
#include "platform/standard_streams.h"
#include "unpack/unpacked_entries.h"

namespace arcpack {

namespace {

// Lists an archive's entries, or checks them, without unpacking any. Both modes read the index
// first and pass over entries whose stored name the filter does not take. Listing writes each
// remaining entry in one of three forms and tells those that run past the end of the archive;
// testing works out the unpacked names as well and puts each entry through EntryChecks. A bad
// entry does not stop either loop, it only makes the result false. NAMEs that took nothing are
// told last, once the loop has shown the filter all the names.
std::string JsonLine(int index, const reader::ReadEntry& entry, bool pastEnd) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers,
                "{\"number\":%d,\"offset\":%lu,\"size\":%lu,\"name\":",
                index + 1, static_cast<unsigned long>(entry.offset),
                static_cast<unsigned long>(entry.size));
  std::string line = numbers;
  char utf8[4 * format::StoredNameRoom];
  if (platform::StoredNameToUtf8(entry.stored.c_str(), utf8, sizeof utf8)) {
    AppendJsonString(&line, utf8);
    // UTF-8 has no trail byte that reads as a separator.
    line += ",\"path\":";
    AppendJsonString(&line, common::WithSlashes(utf8, nullptr).c_str());
  } else {
    // The hex digits keep the exact stored bytes of a name that has no UTF-8 form; its path is
    // then null too.
    static const char digits[] = "0123456789abcdef";
    line += "null,\"stored_hex\":\"";
    for (std::size_t i = 0; i < entry.stored.size(); ++i) {
      const auto byte = static_cast<unsigned char>(entry.stored[i]);
      line.push_back(digits[byte >> 4]);
      line.push_back(digits[byte & 0xF]);
    }
    line += "\",\"path\":null";
  }
  // Present only when true, so a reader must take its absence as false.
  if (pastEnd) line += ",\"past_end\":true";
  line += "}\n";
  return line;
}

void WriteListedEntry(int index, const reader::ReadEntry& entry, ListForm form,
                      bool slashes, bool pastEnd) {
  // With --slashes, the stored name with '/' between levels, as -x writes
  // the path; shown as the form shows names.
  const std::string withSlashes =
      slashes ? common::WithSlashes(entry.stored.c_str(), platform::IsLeadByte)
              : "";
  // Points into withSlashes or into the entry, both of which outlive the switch. The Json form
  // ignores it and works from the entry itself.
  const char* stored = slashes ? withSlashes.c_str() : entry.stored.c_str();
  switch (form) {
    case ListForm::Lines: {
      char shown[display::DisplayNameCapacity];
      display::ListedStoredName(stored, shown, sizeof shown);
      char line[sizeof shown + 64];
      std::snprintf(line, sizeof line, common::ListLineFormat, index + 1,
                    static_cast<unsigned long>(entry.offset),
                    static_cast<unsigned long>(entry.size), shown);
      platform::WriteOutputText(line);
      return;
    }
    case ListForm::NullEnded: {
      char shown[display::DisplayNameCapacity];
      display::NullListedStoredName(stored, shown, sizeof shown);
      // The count includes the ending zero, which is what separates one name from the next.
      platform::WriteOutputBytes(shown, std::strlen(shown) + 1);
      return;
    }
    case ListForm::Json:
      platform::WriteOutputText(JsonLine(index, entry, pastEnd).c_str());
      return;
  }
}

// Goes to standard error, so the count never mixes with a list that another program reads from
// standard output.
void ReportCount(int count) {
  char line[64];
  std::snprintf(line, sizeof line, common::ListCountFormat, count,
                count == 1 ? common::ListOneEntry : common::ListEntries);
  platform::WriteErrorText(line);
}

}  // namespace

bool ListArchive(const char* archive, ListForm form, bool slashes, bool verbose,
                 common::NameFilter* filter) {
  reader::ReadArchive read;
  if (!ReadArchiveFor(archive, ArchiveUse::List, &read)) return false;
  bool sound = true;
  int listed = 0;
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    const reader::ReadEntry& entry = read.entries[i];
    if (!unpack::TakesStoredName(filter, entry.stored.c_str())) continue;
    ++listed;
    const int index = static_cast<int>(i);
    // Widened before the addition so that 32-bit values cannot wrap: 0xFFFFFFF0 plus 0x20 gives
    // 0x100000010, not 0x10. An entry may end exactly at the end: offset 90 and size 10 fit a
    // length of 100.
    const bool pastEnd = std::uint64_t{entry.offset} + entry.size > read.length;
    WriteListedEntry(index, entry, form, slashes, pastEnd);
    if (!pastEnd) continue;
    common::ReportFailure(
        display::DescribeArchiveEntry(archive, index, entry.stored.c_str())
            .c_str(),
        common::PastArchiveEndText);
    sound = false;
  }
  if (verbose) ReportCount(listed);
  // ReportUnusedNames stands first because && would skip it, and its messages, once an entry had
  // been found unsound.
  return ReportUnusedNames(*filter) && sound;
}

bool TestArchive(const char* archive, bool verbose, common::NameFilter* filter,
                 common::RunEvents* events) {
  reader::ReadArchive read;
  unpack::UnpackedArchive unpacked;
  if (!ReadArchiveFor(archive, ArchiveUse::Test, &read, &unpacked.entries)) {
    return false;
  }
  // Taken before UnpackEntries, which gets `read` through a pointer it may change it by.
  const std::uint64_t length = read.length;
  // Nothing is written, so "." only gives the naming rules a directory to work with.
  UnpackEntries(&read, ".", &unpacked);
  const std::vector<unpack::UnpackedEntry>& entries = unpacked.entries;
  bool sound = true;
  // Sends a problem to the events or to standard error, and makes the result false either way.
  const auto problem = [&](std::size_t i, const char* kind, const char* text) {
    if (events != nullptr) {
      events->EntryFailed(
          common::EntryEvent{entries[i].stored.c_str(), nullptr,
                             entries[i].size, static_cast<int>(i),
                             static_cast<int>(entries.size())},
          common::FaultEvent{kind, text, 0});
    } else {
      common::ReportFailure(
          display::DescribeArchiveEntry(archive, static_cast<int>(i),
                                        entries[i].stored.c_str())
              .c_str(),
          text);
    }
    sound = false;
  };
  // Entry 1's offset is where the index ends.
  display::EntryChecks checks(length, entries.empty() ? 0 : entries[0].offset,
                              platform::IsLeadByte);
  // Lets the checks name an entry by its index, in the form fit for display, when a problem's
  // words need it.
  const auto shown = [&](int k) {
    char name[display::DisplayNameCapacity];
    display::DisplayStoredName(
        entries[static_cast<std::size_t>(k)].stored.c_str(), name, sizeof name);
    return std::string(name);
  };
  int checked = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unpack::UnpackedEntry& entry = entries[i];
    if (!unpack::TakesStoredName(filter, entry.stored.c_str())) continue;
    ++checked;
    // The two name faults were already found by UnpackEntries and are handed on as flags.
    const display::CheckedEntry checkedEntry{
        entry.offset, entry.size, entry.stored,
        entry.fault == unpack::EntryFault::LeadsOutside,
        entry.fault == unpack::EntryFault::NameTooLong};
    // One entry can have several problems, and each is told by itself.
    for (const display::EntryProblem& found :
         checks.Check(static_cast<int>(i), checkedEntry, shown)) {
      problem(i, found.kind, found.text.c_str());
    }
  }
  if (verbose) ReportCount(checked);
  if (events != nullptr) {
    common::RunTotals totals;
    totals.counted = true;
    // Counts the entries checked, including those with problems; the bytes are not set here.
    totals.entries = checked;
    events->RunDone(totals);
  }
  return ReportUnusedNames(*filter) && sound;
}

}  // namespace arcpack
