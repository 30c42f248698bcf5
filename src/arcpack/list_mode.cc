// SPDX-License-Identifier: MIT
#include "arcpack/list_mode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/entry_rule.h"
#include "archive/index_report.h"
#include "archive/shown_name.h"
#include "archive/stored_name.h"
#include "common/name_keys.h"
#include "common/report.h"
#include "common/texts.h"
#include "pack/original_index.h"
#include "pack/pack_table.h"
#include "platform/display_names.h"
#include "platform/native_files.h"
#include "platform/standard_streams.h"
#include "unpack/unpacked_entries.h"

namespace {

// A directory, a pipe or a device given as the archive is named as such,
// not taken for an archive with a broken index. Gives the file's length.
bool ArchiveFileLength(const char* archive, std::uint64_t* length) {
  int error = 0;
  switch (platform::NativeFileKind(archive, &error)) {
    case platform::PathKind::Missing:
      ReportFailureWithReason(archive, CannotOpenArchiveText, error);
      return false;
    case platform::PathKind::Directory:
      ReportFailure(archive, IsDirectoryText);
      return false;
    case platform::PathKind::Other:
      ReportFailure(archive, ArchiveNotRegularText);
      return false;
    case platform::PathKind::Regular:
      break;
  }
  if (!platform::NativeFileSize(archive, length, &error)) {
    ReportFailureWithReason(archive, CannotTellSizeText, error);
    return false;
  }
  return true;
}

void AppendJsonString(std::string* line, const char* text) {
  static const char digits[] = "0123456789abcdef";
  line->push_back('"');
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      line->push_back('\\');
      line->push_back(static_cast<char>(byte));
    } else if (byte < 0x20 || byte == 0x7F) {
      line->append("\\u00");
      line->push_back(digits[byte >> 4]);
      line->push_back(digits[byte & 0xF]);
    } else {
      line->push_back(static_cast<char>(byte));
    }
  }
  line->push_back('"');
}

std::string JsonLine(int index, const PackEntry& entry, bool pastEnd) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers,
                "{\"number\":%d,\"offset\":%lu,\"size\":%lu,\"name\":",
                index + 1, static_cast<unsigned long>(entry.originalOffset),
                static_cast<unsigned long>(entry.size));
  std::string line = numbers;
  char utf8[4 * PathCapacity];
  if (platform::StoredNameToUtf8(entry.stored, utf8, sizeof utf8)) {
    AppendJsonString(&line, utf8);
    // UTF-8 has no trail byte that reads as a separator.
    line += ",\"path\":";
    AppendJsonString(&line, WithSlashes(utf8, nullptr).c_str());
  } else {
    static const char digits[] = "0123456789abcdef";
    line += "null,\"stored_hex\":\"";
    for (std::uint32_t i = 0; i < entry.storedLength; ++i) {
      const auto byte = static_cast<unsigned char>(entry.stored[i]);
      line.push_back(digits[byte >> 4]);
      line.push_back(digits[byte & 0xF]);
    }
    line += "\",\"path\":null";
  }
  if (pastEnd) line += ",\"past_end\":true";
  line += "}\n";
  return line;
}

void WriteListedEntry(int index, const PackEntry& entry, ListForm form,
                      bool slashes, bool pastEnd) {
  // With --slashes, the stored name with '/' between levels, as -x writes
  // the path; shown as the form shows names.
  const std::string withSlashes =
      slashes ? WithSlashes(entry.stored, platform::IsLeadByte) : "";
  const char* stored = slashes ? withSlashes.c_str() : entry.stored;
  switch (form) {
    case ListForm::Lines: {
      char shown[DisplayNameCapacity];
      ListedStoredName(stored, shown, sizeof shown);
      char line[sizeof shown + 64];
      std::snprintf(line, sizeof line, ListLineFormat, index + 1,
                    static_cast<unsigned long>(entry.originalOffset),
                    static_cast<unsigned long>(entry.size), shown);
      platform::WriteOutputText(line);
      return;
    }
    case ListForm::NullEnded: {
      char shown[DisplayNameCapacity];
      NullListedStoredName(stored, shown, sizeof shown);
      platform::WriteOutputBytes(shown, std::strlen(shown) + 1);
      return;
    }
    case ListForm::Json:
      platform::WriteOutputText(JsonLine(index, entry, pastEnd).c_str());
      return;
  }
}


// --test's word for an entry that unpacks onto entry `index`'s file, whose
// stored name is `stored`.
std::string OneFileWithText(int index, const std::string& stored) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored.c_str(), shown, sizeof shown);
  std::vector<char> other(std::strlen(OtherEntryFormat) + std::strlen(shown) +
                          16);
  std::snprintf(other.data(), other.size(), OtherEntryFormat, index + 1, shown);
  std::vector<char> text(std::strlen(SameFileOnWindowsFormat) + other.size());
  std::snprintf(text.data(), text.size(), SameFileOnWindowsFormat, other.data());
  return text.data();
}

void ReportCount(int count) {
  char line[64];
  std::snprintf(line, sizeof line, ListCountFormat, count,
                count == 1 ? ListOneEntry : ListEntries);
  platform::WriteErrorText(line);
}

}  // namespace

bool ListArchive(const char* archive, ListForm form, bool slashes,
                 bool verbose, NameFilter* filter) {
  std::uint64_t length = 0;
  if (!ArchiveFileLength(archive, &length)) return false;
  const PackTableGuard table(ObtainPackTable());
  if (table == nullptr) {
    ReportFailure(nullptr, NoMemoryForTableText);
    return false;
  }
  WalkStop stop;
  const IndexRead read = ReadIndexIntoTable(archive, table.get(), &stop);
  if (read != IndexRead::Read) {
    ReportIndexRead(archive, read, stop);
    return false;
  }
  bool sound = true;
  int listed = 0;
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (!TakesStoredName(filter, entry.stored)) continue;
    ++listed;
    const bool pastEnd = entry.originalOffset + entry.size > length;
    WriteListedEntry(i, entry, form, slashes, pastEnd);
    if (!pastEnd) continue;
    ReportFailure(DescribeArchiveEntry(archive, i, entry.stored).c_str(),
                  PastArchiveEndText);
    sound = false;
  }
  if (verbose) ReportCount(listed);
  return ReportUnusedNames(*filter) && sound;
}

bool TestArchive(const char* archive, bool verbose, NameFilter* filter) {
  std::uint64_t length = 0;
  if (!ArchiveFileLength(archive, &length)) return false;
  UnpackedArchive unpacked;
  if (!ReadUnpackedArchive(archive, ".", &unpacked)) return false;
  const std::vector<UnpackedEntry>& entries = unpacked.entries;
  bool sound = true;
  const auto problem = [&](std::size_t i, const char* text) {
    ReportFailure(DescribeArchiveEntry(archive, static_cast<int>(i),
                                       entries[i].stored.c_str())
                      .c_str(),
                  text);
    sound = false;
  };
  // The first entry under each key: a later one unpacks onto its file.
  std::unordered_map<std::string, std::size_t> firstUnder;
  int checked = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const UnpackedEntry& entry = entries[i];
    if (!TakesStoredName(filter, entry.stored.c_str())) continue;
    ++checked;
    std::string key;
    if (StoredKeyOf(entry.stored, &key)) {
      const auto first = firstUnder.emplace(key, i);
      if (!first.second) {
        const std::size_t k = first.first->second;
        problem(i, OneFileWithText(static_cast<int>(k), entries[k].stored).c_str());
      }
    }
    const EntryFault range = RangeFault(entry, length);
    if (range != EntryFault::None) problem(i, EntryFaultText(range));
    // Entry 1's offset is where the index ends.
    if (BeginsInsideIndex(entry.offset, entry.size, entries[0].offset)) {
      problem(i, EntryInsideIndexText);
    }
    const NameFault name =
        CheckStoredName(entry.stored.c_str(), entry.stored.size(),
                        platform::IsLeadByte);
    if (name != NameFault::None) {
      problem(i, PackFaultText(PackFaultFor(name)));
    } else if (entry.fault == EntryFault::LeadsOutside ||
               entry.fault == EntryFault::NameTooLong) {
      problem(i, EntryFaultText(entry.fault));
    }
  }
  if (verbose) ReportCount(checked);
  return ReportUnusedNames(*filter) && sound;
}
