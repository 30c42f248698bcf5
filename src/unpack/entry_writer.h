// SPDX-License-Identifier: MIT
// The engine that writes archive entries into files below a save root: the
// one place both tools' extractions put bytes on disk. Each tool drives it
// through its own face (the dialogue's run, the command line's extraction)
// and decides only what the engine leaves to a policy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/fault_text.h"
#include "platform/save_root.h"
#include "platform/streams.h"

namespace unpack {

/// Why an entry's file does not hold the entry. Each has one row of
/// EntryFaultText.
enum class EntryFault {
  None,
  LeadsOutside,       ///< a ".." level, or on Windows a device or a colon
  NameTooLong,        ///< no path this system takes holds it
  RangeReversed,      ///< its end lies before its offset
  ArchiveShort,       ///< the archive ends inside the entry
  ArchiveUnreadable,  ///< a read of the archive failed
  ArchiveNotOpened,   ///< the archive did not open (a copy without a run)
  LinkInPath,         ///< a symbolic link lies in its path below the root
  NotCreated,         ///< the system refused the file
  DirectoryNotMade,   ///< a directory of its path could not be made
  IsArchive,          ///< the file would be the archive itself
  Exists,             ///< a file holds its name, and is kept
  WriteFailed,        ///< a write or the close failed
  NoBuffer,           ///< no copy buffer was had
};

struct EntryReport {
  EntryFault fault;
  int error;  ///< the system's error, where one is known; else 0
};

/// The reason's words, and which detail follows them: the system's
/// message for `error`, or for DirectoryNotMade the directory.
const common::FaultText& EntryFaultText(EntryFault fault);

/// What becomes of a file whose entry did not reach it whole: the dialogue
/// keeps what was written, the command line removes it (a cut file would
/// pass for the entry).
enum class CutFile { Keep, Remove };

/// Told of the bytes as they are written, for a progress bar.
struct ByteCounter {
  void (*add)(void* context, std::uint64_t bytes);
  void* context;
};

/// Where an entry's bytes come from: the archive the index was read from,
/// held open for the whole run, so that a file removed, replaced or cut
/// under the run cannot put other bytes into an entry.
struct EntrySource {
  platform::Stream* archive;
  std::uint64_t offset;
  std::uint64_t length;
};

/// Entries up to this size are written from a stretch of the archive read
/// at once, of up to StretchBytes: for a few pages a read of their own
/// costs more than the bytes.
constexpr std::uint64_t SmallEntryBytes = 16 * 1024;
constexpr std::size_t StretchBytes = 128 * 1024;

/// What a run's buffer holds of the archive from one entry to the next, so
/// that small entries lying one after another are written from one read.
struct Stretch {
  std::uint64_t start = 0;
  std::size_t length = 0;  ///< 0: nothing of the archive
  /// Where the small entries from the next one on end, as the caller
  /// knows them: a read takes no byte past it, which a large entry after
  /// them would move again by itself. 0: no bound.
  std::uint64_t needed = 0;
};

/// The buffer the bytes may pass through, owned by the caller. With a
/// `stretch` (kept by the caller across entries), small entries are
/// written from what the buffer holds of the archive. `streams` is how
/// many writers fill files at once (platform::Scratch).
struct CopyRoom {
  void* bytes;
  std::size_t capacity;
  Stretch* stretch;
  int streams = 1;
};

/// The entry's range before any file is touched: RangeReversed when `end`
/// (offset plus size, modulo 2^32 as stored) lies before `offset`.
EntryFault CheckRange(std::uint32_t offset, std::uint32_t end);

/// The fault for a file the save root could not make.
EntryFault FaultOfSave(platform::SaveFault fault);

/// Writes the source's bytes into `file`, which the save root made, and
/// closes it. Only bytes read from the archive in this call are written,
/// and no more than it holds: where it ends inside the range the file gets
/// what there is, with ArchiveShort. With CutFile::Remove a file that did
/// not get the whole entry is removed from the directory it was made in.
/// `counter` may be nullptr.
EntryReport FillEntryFile(platform::OutputFile* file, const EntrySource& source,
                          CopyRoom room, CutFile cut, ByteCounter* counter);

}  // namespace unpack
