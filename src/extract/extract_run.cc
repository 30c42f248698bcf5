/*
 * Unpacks an archive through one index table: the index is read into it, the entry count is shown,
 * a line of answer is read, the directories are made and then the entries are copied out.
 * Directories are made for the whole table, also for entries ahead of the start number in the
 * answer. Both loops pass over an entry whose path is empty. Once prepared, the table is released
 * on each way out.
 */
#include "extract/extract_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archive/entry_table.h"
#include "archive/index_reader.h"
#include "common/path_split.h"
#include "common/texts.h"
#include "console/line_reader.h"
#include "extract/copy_range.h"
#include "extract/directory_tree.h"
#include "platform/platform.h"

namespace {

// The progress line: its labels, two numbers and a path of PathCapacity.
constexpr std::size_t ProgressLineSize = 64 + PathCapacity;
constexpr std::size_t CountLineSize = 160;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// Folds ASCII capitals alone; bytes from 0x80 up come back unchanged.
unsigned char FoldCapital(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 0x20)
                                      : byte;
}

void DirectoryPart(const char* path, char* directory) {
  SplitPath(path, PathPart{nullptr, 0}, PathPart{directory, LineFieldSize},
            PathPart{nullptr, 0}, PathPart{nullptr, 0});
}

// One CreateDirectoryTree call per change of directory part from one slot to
// the next, not one per entry. A change of case is a change only where the
// file system tells such names apart: there CG must be made beside cg.
void MakeDirectories(const EntryTable& table, int count) {
  const bool foldCase = platform::NamesIgnoreCase();
  char previous[LineFieldSize];
  char current[LineFieldSize];
  for (int i = 0; i < count; ++i) {
    std::memset(previous, 0, sizeof previous);
    std::memset(current, 0, sizeof current);
    // Only the slot directly before counts: directories A, A, B, A lead to calls for slots 0, 2
    // and 3.
    if (i > 0) DirectoryPart(table.entries[i - 1].path, previous);
    const char* path = table.entries[i].path;
    if (path[0] == 0) continue;  // a name that led outside the save path
    DirectoryPart(path, current);
    if (!SameDirectory(previous, current, foldCase)) {
      CreateDirectoryTree(path);
    }
  }
}

void ExtractEntries(const EntryTable& table, int count, int start,
                    const char* archivePath) {
  char line[ProgressLineSize];
  for (int i = start; i < count; ++i) {
    const ArchiveEntry& entry = table.entries[i];
    if (entry.path[0] == 0) continue;
    // The start is zero-based but the line counts from 1: start 3 of 10 first shows 4. Skipped
    // entries keep their number.
    std::snprintf(line, sizeof line, ProgressLineFormat, i + 1, count,
                  entry.path);
    platform::WriteConsoleText(line);
    CopyByteRange(entry.offset, entry.end, archivePath, entry.path);
  }
}

}  // namespace

// The answer becomes a zero-based start: " 12abc" gives 12, while an empty line, "abc" and "-5"
// give 0. A start at or past the count copies nothing.
int ConvertStartAnswer(const char* answer) {
  const char* cursor = answer;
  while (IsBlank(*cursor)) ++cursor;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  std::int64_t value = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    // Digits stop adding up once the value passes INT32_MAX, so it peaks at 21474836479, well
    // within 64 bits, however long the answer.
    if (value <= INT32_MAX) value = value * 10 + (*cursor - '0');
  }
  if (negative) return 0;
  return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

bool SameDirectory(const char* left, const char* right, bool foldCase) {
  for (std::size_t i = 0;; ++i) {
    unsigned char a = static_cast<unsigned char>(left[i]);
    unsigned char b = static_cast<unsigned char>(right[i]);
    if (foldCase) {
      a = FoldCapital(a);
      b = FoldCapital(b);
    }
    // A shorter string differs here at its terminator, so neither is read past its end.
    if (a != b) return false;
    if (a == 0) return true;
  }
}

bool ExtractArchive(const char* archivePath, const char* savePath) {
  EntryTable table;
  if (!PrepareEntryTable(&table)) return false;
  const int count = ReadArchiveIndex(archivePath, savePath, &table);
  if (count == 0) {
    ReleaseEntryTable(&table);
    return false;
  }

  char countLine[CountLineSize];
  std::snprintf(countLine, sizeof countLine, CountLineFormat, count);
  platform::WriteConsoleText(countLine);
  char answer[LineFieldSize];
  ReadAnswerLine(answer);

  MakeDirectories(table, count);
  ExtractEntries(table, count, ConvertStartAnswer(answer), archivePath);
  ReleaseEntryTable(&table);
  return true;
}
