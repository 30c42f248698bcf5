// The entries of an archive being packed: where each one's bytes come from,
// under which stored name, and where they land.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/entry_table.h"
#include "archive/format.h"
#include "archive/stored_name.h"
#include "common/control_escape.h"
#include "platform/tree.h"

/// Why a file, or the whole job, is refused.
enum class Refusal {
  None,
  NameTooShort,
  NameHoldsZero,
  NameLeadsOutside,
  NameTooLong,
  DeviceName,
  HoldsColon,       // Windows would take it for a drive or a hidden stream
  NoCodePageForm,   // a character without a code page 932 form that comes back
  HoldsBackslash,   // a native name with a '\', which would split it
  NativePathTooLong,
  NotRegularFile,
  DirectoryUnreadable,
  SameStoredName,   // another file got this stored name too
  SameNameButCase,  // another's stored name differs only in ASCII case
  TooManyEntries,
  ArchiveTooLarge,
  NotInOriginal,
};

enum class Source { File, Original };

struct PackEntry {
  char stored[PathCapacity];  ///< stored name, zero-ended
  std::uint32_t storedLength;
  /// Leading bytes of `stored` that name its directory, backslash included.
  std::uint32_t directoryLength;
  /// The file's path below the packed directory; empty for bytes taken
  /// from the original archive.
  char native[platform::NativePathLimit];
  unsigned char lead[FirstLeadLength];
  Source source;
  std::uint64_t size;
  std::uint32_t originalOffset;  ///< for Source::Original
  std::uint32_t placed;          ///< offset in the archive being written
  Refusal problem;               ///< found while walking the directory
  bool taken;                    ///< a file that an original entry uses
};

struct PackTable {
  unsigned char header[HeaderLength];
  int count;
  PackEntry entries[TableCapacity];
};

/// A zero-filled table (no header bytes, no entries), or nullptr.
PackTable* ObtainPackTable();
/// Gives the table back; nullptr is ignored.
void ReleasePackTable(PackTable* table);

struct PackTableReleaser {
  void operator()(PackTable* table) const { ReleasePackTable(table); }
};
using PackTableGuard = std::unique_ptr<PackTable, PackTableReleaser>;

/// Names the reason, in a few words.
const char* DescribeRefusal(Refusal refusal);
/// Writes "arcpack: WHAT: reason" to standard error.
void ReportRefusal(const char* what, Refusal refusal);
/// Writes "arcpack: WHAT: TEXT" to standard error; without `what`,
/// "arcpack: TEXT". `what` is a native path or text: its control bytes
/// are shown escaped.
void ReportFailure(const char* what, const char* text);
/// From now on, a report about `path` (or about something in it, such as
/// "PATH, entry 2") names it as `shown`: the copy of standard input is
/// "-" to the user.
void ShowPathAs(const char* path, const char* shown);
/// ReportFailure with the system's words for `error` after TEXT:
/// "arcpack: WHAT: TEXT: reason".
void ReportFailureWithReason(const char* what, const char* text, int error);
/// A note, not a failure: as ReportFailure, unless notes are silenced.
void ReportNote(const char* what, const char* text);
/// With `quiet`, ReportNote writes nothing from now on.
void SetNotesQuiet(bool quiet);
/// The same for a stored name, shown in the locale's encoding.
void ReportStoredFailure(const char* stored, const char* text);

/// Room for a stored name as DisplayStoredName shows it.
constexpr std::size_t DisplayNameCapacity = EscapedCapacity(4 * PathCapacity);
/// A stored name as a user sees it: in the locale's encoding, control
/// bytes escaped.
void DisplayStoredName(const char* stored, char* out, std::size_t capacity);
/// DisplayStoredName for --list: a backslash doubled as well, so that each
/// line reads back to one name.
void ListedStoredName(const char* stored, char* out, std::size_t capacity);
/// The refusal for a name problem.
Refusal RefusalFor(NameProblem problem);
