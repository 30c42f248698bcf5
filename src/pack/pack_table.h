// SPDX-License-Identifier: MIT
// The entries of an archive being packed: where each one's bytes come from,
// under which stored name, and where they land.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/format.h"
#include "archive/stored_name.h"
#include "common/fault_text.h"
#include "common/run_events.h"
#include "platform/native_names.h"

namespace pack {

/// Why a file, or the whole job, is refused or fails. Each has one row of
/// PackFaultText.
enum class PackFault {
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
  SameFileOnWindows,  // another stored name is one file with it there
  TooManyEntries,
  ArchiveTooLarge,
  NotInOriginal,
  LinkLeadsOutside,  // a symbolic link to a file outside the directory
  // What fails while the job runs, mostly with the system's error.
  KindUnknown,        // an item whose kind the system would not tell
  PastArchiveEnd,     // an original's entry runs past its end
  NoFile,             // the directory holds no file to pack
  NoMemoryForTables,
  NoMemoryForBuffer,
  SourceUnread,       // a file's or the original's bytes could not be read
  FileChanged,        // a file grew or shrank while it was packed
  PastOriginalEnd,    // the original is shorter than when it was read
  CannotOpenOriginal,
  TargetNotRegular,
  TargetNotFollowed,
  CannotCreateBeside,
  CannotWrite,
  CannotPutInPlace,
  TargetReplaced,     // another file took the target's place meanwhile
};

enum class Source { File, Original };

struct PackEntry {
  char stored[format::StoredNameRoom];  ///< stored name, zero-ended
  std::uint32_t storedLength;
  /// Leading bytes of `stored` that name its directory, backslash included.
  std::uint32_t directoryLength;
  /// The file's path below the packed directory, in the files' table's
  /// `paths`; nullptr or empty for bytes taken from the original archive.
  const char* native;
  unsigned char lead[format::FirstLeadLength];
  Source source;
  std::uint64_t size;
  std::uint32_t originalOffset;  ///< for Source::Original
  std::uint32_t placed;          ///< offset in the archive being written
  PackFault fault;               ///< found while walking the directory
  bool taken;                    ///< a file that an original entry uses
};

struct PackTable {
  unsigned char header[format::HeaderLength];
  int count;
  PackEntry entries[format::TableCapacity];
  /// The entries' native paths one after another, `pathsUsed` bytes of
  /// them: a table of short paths touches a few pages, not a path's room
  /// for every entry.
  std::size_t pathsUsed;
  char paths[format::TableCapacity * platform::NativePathLimit];
};

/// A zero-filled table (no header bytes, no entries), or nullptr.
PackTable* ObtainPackTable();
/// Gives the table back; nullptr is ignored.
void ReleasePackTable(PackTable* table);

struct PackTableReleaser {
  void operator()(PackTable* table) const { ReleasePackTable(table); }
};
using PackTableGuard = std::unique_ptr<PackTable, PackTableReleaser>;

/// The reason's words, and whether the system's message follows them.
const common::FaultText& PackFaultText(PackFault fault);
/// Tells `events` of a failure of `what` for `fault`, with the system's
/// `error` at the failing call (0: none) after its words where the row
/// takes one.
void ReportPackFault(common::RunEvents* events, const char* what,
                     PackFault fault, int error = 0);
/// The refusal for a stored name's fault.
PackFault PackFaultFor(format::NameFault fault);

}  // namespace pack
