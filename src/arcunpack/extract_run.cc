// SPDX-License-Identifier: MIT
#include "arcunpack/extract_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arcunpack/entry_table.h"
#include "arcunpack/index_reader.h"
#include "arcunpack/copy_range.h"
#include "arcunpack/directory_tree.h"
#include "common/alert.h"
#include "common/control_escape.h"
#include "common/counted_line.h"
#include "common/line_reader.h"
#include "common/path_split.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/save_path.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "unpack/entry_writer.h"
#include "unpack/written_names.h"

namespace arcunpack {

namespace {

// Room for a path of PathCapacity as a terminal is shown it.
constexpr std::size_t ShownPathSize = common::EscapedCapacity(PathCapacity);
// The progress line: its labels, two numbers and a shown path.
constexpr std::size_t ProgressLineSize = 64 + ShownPathSize;
constexpr std::size_t CountLineSize = 160;
// A line about a slot not extracted: a shown path, a reason and its detail
// (the system's message, or a shown directory).
constexpr std::size_t NotExtractedLineSize = 2 * ShownPathSize + 384;
constexpr std::size_t NotExtractedAlertSize = 64;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

unsigned char FoldCapital(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 0x20)
                                      : byte;
}

void DirectoryPart(const char* path, char* directory) {
  SplitPath(path, common::PathPart{nullptr, 0},
            common::PathPart{directory, common::LineFieldSize},
            common::PathPart{nullptr, 0}, common::PathPart{nullptr, 0});
}

// One CreateDirectoryTree call per change of directory part from one slot to
// the next, not one per entry. A change of case is a change only where the
// file system tells such names apart: there CG must be made beside cg.
void MakeDirectories(const EntryTable& table, int count,
                     platform::SaveDirectory* save) {
  const bool foldCase = platform::NamesIgnoreCase();
  // The slot before's directory part is the one found for it last time.
  char parts[2][common::LineFieldSize] = {};
  char* previous = parts[0];
  char* current = parts[1];
  for (int i = 0; i < count; ++i) {
    const char* path = table.entries[i].path;
    if (path[0] == 0) {  // a name that led outside the save path
      std::memset(previous, 0, common::LineFieldSize);
      continue;
    }
    std::memset(current, 0, common::LineFieldSize);
    DirectoryPart(path, current);
    if (!SameDirectory(previous, current, foldCase)) {
      CreateDirectoryTree(path, save);
    }
    char* next = previous;
    previous = current;
    current = next;
  }
}

// On a terminal a name's control bytes could move the cursor, retitle the
// window or forge a line; pipes and files get every byte.
const char* ShownPath(const char* path, bool terminal, char* shown) {
  if (!terminal) return path;
  common::EscapeControlBytes(path, shown, ShownPathSize);
  return shown;
}

// One line on standard error, at once and without waiting. `detail` is
// what follows the reason where its row takes one.
void ReportNotExtracted(const char* path, const common::FaultText& reason,
                        const char* detail) {
  char shown[ShownPathSize];
  char shownDetail[ShownPathSize];
  const bool terminal = platform::IsTerminal(platform::Channel::Error);
  char words[ShownPathSize + 128];
  FormatFault(reason,
              detail == nullptr ? nullptr
                                : ShownPath(detail, terminal, shownDetail),
              words, sizeof words);
  char line[NotExtractedLineSize];
  std::snprintf(line, sizeof line, common::NotExtractedLineFormat,
                ShownPath(path, terminal, shown), words);
  platform::WriteConsoleError(line);
}

// The entry's line, and before the first entry below a directory that
// could not be made, that directory's own line with the system's reason.
void ReportEntry(const char* path, const unpack::EntryReport& report,
                 platform::SaveDirectory* save) {
  if (report.fault != unpack::EntryFault::DirectoryNotMade) {
    ReportNotExtracted(path, EntryFaultText(report.fault),
                       platform::ErrorText(report.error));
    return;
  }
  int error = 0;
  bool first = false;
  const char* level =
      platform::UnmadeOutputDirectory(save, path, &error, &first);
  if (level == nullptr) {
    ReportNotExtracted(path, EntryFaultText(unpack::EntryFault::NotCreated),
                       platform::ErrorText(report.error));
    return;
  }
  if (first) {
    char shown[ShownPathSize];
    char line[NotExtractedLineSize];
    std::snprintf(
        line, sizeof line, common::DirectoryNotMadeLineFormat,
        ShownPath(level, platform::IsTerminal(platform::Channel::Error), shown),
        platform::ErrorText(error));
    platform::WriteConsoleError(line);
  }
  ReportNotExtracted(path, EntryFaultText(report.fault), level);
}

void ReportSameFile(const char* path, const char* earlier) {
  const bool terminal = platform::IsTerminal(platform::Channel::Error);
  char shown[ShownPathSize];
  char text[NotExtractedLineSize];
  std::snprintf(text, sizeof text, common::SameFileFormat,
                ShownPath(earlier, terminal, shown));
  char line[2 * NotExtractedLineSize];
  std::snprintf(line, sizeof line, common::SameFileLineFormat,
                ShownPath(path, terminal, shown), text);
  platform::WriteConsoleError(line);
}

// The last of the small entries from `first` on that lie one after another
// within a stretch, and in `end` where the last of them ends: the stretch
// is read no further, as the large entry after them moves by itself.
int LastOfSmallRun(const EntryTable& table, int count, int first,
                   std::uint64_t* end) {
  const std::uint32_t start = table.entries[first].offset;
  *end = table.entries[first].end;
  int last = first;
  for (int j = first + 1; j < count; ++j) {
    const ArchiveEntry& entry = table.entries[j];
    if (entry.end < entry.offset || entry.offset < *end ||
        entry.end - entry.offset > unpack::SmallEntryBytes ||
        entry.end - start > unpack::StretchBytes) {
      break;
    }
    *end = entry.end;
    last = j;
  }
  return last;
}

// Returns how many slots from `start` on did not end with their whole range
// in their file.
int ExtractEntries(const EntryTable& table, int count, int start,
                   RunStreams* session) {
  char line[ProgressLineSize];
  char shown[ShownPathSize];
  const bool terminal = platform::IsTerminal(platform::Channel::Output);
  bool writeFailureShown = false;
  int failed = 0;
  const std::size_t entries =
      start < count ? static_cast<std::size_t>(count - start) : 0;
  unpack::WrittenNames written(platform::NameForm::Tool, entries);
  int smallRunLast = start - 1;
  std::uint64_t smallRunEnd = 0;
  for (int i = start; i < count; ++i) {
    if (i > smallRunLast) {
      smallRunLast = LastOfSmallRun(table, count, i, &smallRunEnd);
    }
    session->stretch.needed = smallRunEnd;
    const ArchiveEntry& entry = table.entries[i];
    if (entry.path[0] == 0) {
      ReportNotExtracted(entry.path + 1,
                         EntryFaultText(unpack::EntryFault::LeadsOutside),
                         nullptr);
      ++failed;
      continue;
    }
    common::FormatCountedLine(line, sizeof line, common::ProgressLineFormat,
                              i + 1, count,
                              ShownPath(entry.path, terminal, shown));
    platform::WriteConsoleText(line);
    unpack::EntryReport report;
    const int result =
        CopyRunEntry(session, entry.offset, entry.end, entry.path, &report);
    const bool made = result == CopyDone || result == CopyWriteFailed;
    const char* earlier =
        made ? written.NoteLandsOnEarlier(entry.path, entry.path) : nullptr;
    if (earlier != nullptr) ReportSameFile(entry.path, earlier);
    if (report.fault == unpack::EntryFault::None) continue;
    ++failed;
    ReportEntry(entry.path, report, session->save);
    // One alert for a full disk, not one per entry that no longer fits.
    if (report.fault == unpack::EntryFault::WriteFailed && !writeFailureShown) {
      writeFailureShown = true;
      common::ShowAlert(common::WriteFailedText, common::ErrorCaption);
    }
  }
  return failed;
}

}  // namespace

int ConvertStartAnswer(const char* answer) {
  const char* cursor = answer;
  while (IsBlank(*cursor)) ++cursor;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  std::int64_t value = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    if (value <= INT32_MAX) value = value * 10 + (*cursor - '0');
  }
  if (negative) return 0;
  return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

bool SameDirectory(const char* left, const char* right, bool foldCase) {
  if (!foldCase) return std::strcmp(left, right) == 0;
  for (std::size_t i = 0;; ++i) {
    unsigned char a = static_cast<unsigned char>(left[i]);
    unsigned char b = static_cast<unsigned char>(right[i]);
    if (foldCase) {
      a = FoldCapital(a);
      b = FoldCapital(b);
    }
    if (a != b) return false;
    if (a == 0) return true;
  }
}

bool ExtractArchive(const char* archivePath, const char* savePath) {
  EntryTable table;
  if (!PrepareEntryTable(&table)) return false;
  // Held open to the end: every entry is read from the file indexed, even
  // if its path is removed or given to another file meanwhile.
  platform::Stream* archive = nullptr;
  const int count =
      ReadArchiveIndexKeeping(archivePath, savePath, &table, &archive);
  if (count == 0) {
    ReleaseEntryTable(&table);
    return false;
  }

  char countLine[CountLineSize];
  std::snprintf(countLine, sizeof countLine, common::CountLineFormat, count);
  platform::WriteConsoleText(countLine);
  char answer[common::LineFieldSize];
  common::ReadAnswerLine(answer);

  platform::SaveDirectory* save = platform::OpenSaveDirectory(savePath);
  MakeDirectories(table, count, save);
  RunStreams session{archive, save, nullptr, false, {}};
  const int failed =
      ExtractEntries(table, count, ConvertStartAnswer(answer), &session);
  platform::ReleaseLocalBlock(session.stretchBytes);
  platform::CloseStream(archive);
  platform::CloseSaveDirectory(save);
  if (failed > 0) {
    char text[NotExtractedAlertSize];
    std::snprintf(text, sizeof text, common::NotExtractedFormat, failed);
    common::ShowAlert(text, common::ErrorCaption);
  }
  ReleaseEntryTable(&table);
  return true;
}

}  // namespace arcunpack
