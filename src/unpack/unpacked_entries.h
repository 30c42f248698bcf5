// SPDX-License-Identifier: MIT
// What each entry of an archive unpacks to: its byte range and the native
// path below the directory it goes to, or why it has none. --extract and
// --diff share it, so both take the same file for the same entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/name_filter.h"
#include "platform/guards.h"
#include "read/read_archive.h"
#include "unpack/entry_writer.h"

namespace unpack {

/// An entry of the read archive's table, with what it unpacks to here.
struct UnpackedEntry : reader::ReadEntry {
  /// The path below the directory, native form, kept by the archive's
  /// NativeNames; "" where it has none.
  const char* native = "";
  /// Why it cannot be written, found from the index and the archive's
  /// length: LeadsOutside, NameTooLong, RangeReversed (offset plus size
  /// passes 4 GiB) or ArchiveShort (it runs past the end); else None.
  EntryFault fault = EntryFault::None;
};

/// The entries' native paths, one after another in a few blocks. A string
/// in each entry took a heap block apiece, with its header, for every name
/// longer than a string holds in itself: most of -x -j N's memory.
class NativeNames {
 public:
  /// A copy of the `length` bytes at `name`, with a NUL after them, that
  /// stays where it is until the names are destroyed.
  const char* Keep(const char* name, std::size_t length);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  std::size_t left_ = 0;
};

/// The archive, open once for the whole job, and its entries in index order.
struct UnpackedArchive {
  platform::StreamGuard stream;
  std::uint64_t length = 0;
  std::vector<UnpackedEntry> entries;
  NativeNames natives;  ///< what the entries' `native` point into
};

/// What the entries of `archive`, read by the one reader from `read` into
/// `archive->entries`, unpack to below the directory `dirPath` (native):
/// each gets its native path and fault, in place, and `archive` takes over
/// the open file and its length.
void UnpackEntries(reader::ReadArchive* read, const char* dirPath,
                   UnpackedArchive* archive);

/// --strip-components: the entry's native path made anew from its stored
/// name less the first `levels` levels ('\' or '/' between them, a run of
/// separators counting as one, the second byte of a double-byte character
/// none). False when no level is left: the entry is then skipped. An entry
/// with no native path (LeadsOutside, NameTooLong) keeps its fault. The new
/// path is kept by `natives`.
bool StripLeadingLevels(UnpackedEntry* entry, int levels, NativeNames* natives);

/// Whether the entry's byte range fits an archive of `length` bytes: None,
/// RangeReversed or ArchiveShort. Checked before a file is touched: a cut
/// file would only be removed again, and the file that stood at its name
/// would be lost for nothing.
EntryFault RangeFault(const UnpackedEntry& entry, std::uint64_t length);

/// `dirPath`, the native separator unless it ends in one, and
/// `entry.native`: the path the save root joins.
std::string OutputPathOf(const char* dirPath, const UnpackedEntry& entry);
/// `dirPath`, the native separator unless it ends in one, and `native`.
std::string NativePathBelow(const char* dirPath, const std::string& native);

/// A failure report about the entry: its path on disk below `dirPath`, or
/// its stored name where it has none.
void ReportEntryFailure(const char* dirPath, const UnpackedEntry& entry,
                        const char* text);

/// A native path as a report shows it: control bytes escaped.
std::string ShownNative(const std::string& native);

/// Whether `filter` takes the entry stored as `stored` (code page 932), by
/// its stored name, whatever it unpacks to here.
bool TakesStoredName(common::NameFilter* filter, const char* stored);

}  // namespace unpack
