// SPDX-License-Identifier: MIT
// The entries of an archive being packed: where each one's bytes come from,
// under which stored name, and where they land.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/entry_table.h"
#include "archive/format.h"
#include "archive/stored_name.h"
#include "platform/native_names.h"

/// Why a file, or the whole job, is refused.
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
  PackFault fault;               ///< found while walking the directory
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
const char* PackFaultText(PackFault refusal);
/// Writes "arcpack: WHAT: reason" to standard error.
void ReportPackFault(const char* what, PackFault refusal);
/// The refusal for a stored name's fault.
PackFault PackFaultFor(NameFault fault);
