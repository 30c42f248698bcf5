// Writes one entry's byte range of the archive into a file of its own.
#pragma once

#include <cstdint>

#include "platform/streams.h"
#include "platform/save_directory.h"

/// Size of the copy buffer, and of one whole chunk.
constexpr std::uint32_t CopyBufferSize = 200000;

/// Results of CopyByteRange and CopyEntry.
constexpr int CopyDone = 0;
constexpr int CopyArchiveNotOpened = -1;
constexpr int CopyOutputNotCreated = -2;
constexpr int CopyRangeReversed = -3;
constexpr int CopyWriteFailed = -4;
constexpr int CopyNoBuffer = -100;

/// Why an entry's file did not end with the entry's whole range.
enum class CopyFault {
  None,
  ArchiveNotOpened,
  LinkInPath,
  NotCreated,
  IsArchive,
  WriteFailed,
  ArchiveShort,  ///< the archive ends inside the range (the file is full)
  RangeReversed,
  NoBuffer,
};

struct CopyReport {
  CopyFault fault;
  int error;  ///< the system's error code, where one is known; else 0
};

/// What a run keeps from one entry to the next: the archive, held open as
/// long as its path provably still names that file, and the save directory
/// the files go below.
struct CopySession {
  const char* archivePath;
  platform::SaveDirectory* save;  ///< may be nullptr
  platform::Stream* archive;      ///< nullptr until opened
};

/// Copies the archive's bytes from `offset` up to, not including, `end` into
/// a new file at `outputPath` (an existing one is cut to length 0; a link
/// or a file with other names is replaced). The output always gets
/// end - offset bytes: where the archive ends inside the range, the
/// buffer's leftovers (zeros, or bytes of an earlier chunk) fill the rest.
/// Returns CopyDone, or one of the failures above; CopyNoBuffer comes after
/// its alert. `report` says why the file does not hold the whole range (an
/// archive that ends inside it returns CopyDone with ArchiveShort). A
/// reversed range is refused before anything is opened. The archive and
/// the output are both opened before either outcome is looked at, so a
/// missing archive still leaves an empty output file. An output path that
/// names the archive itself is not created.
int CopyEntry(CopySession* session, std::uint32_t offset, std::uint32_t end,
              const char* outputPath, CopyReport* report);
/// Closes the archive the session holds.
void EndCopySession(CopySession* session);

/// CopyEntry in a session of its own, which opens the archive by its path
/// and closes it again; CopyWriteFailed comes after the "Write Failed!"
/// alert.
int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath);
