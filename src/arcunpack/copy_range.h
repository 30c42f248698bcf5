// SPDX-License-Identifier: MIT
// Writes one entry's byte range of the archive into a file of its own:
// arcunpack's face of the entry writer.
#pragma once

#include <cstdint>

#include "platform/save_root.h"
#include "platform/streams.h"
#include "unpack/entry_writer.h"

namespace arcunpack {

/// Size of the copy buffer, and of one whole chunk.
constexpr std::uint32_t CopyBufferSize = 200000;

/// Results of CopyByteRange and CopyRunEntry.
constexpr int CopyDone = 0;
constexpr int CopyArchiveNotOpened = -1;
constexpr int CopyOutputNotCreated = -2;
constexpr int CopyRangeReversed = -3;
constexpr int CopyWriteFailed = -4;
constexpr int CopyNoBuffer = -100;

/// What a run keeps from one entry to the next: the archive it indexed,
/// open for the whole run, and the save directory the files go below.
struct RunStreams {
  platform::Stream* archive;      ///< the indexed archive, never nullptr
  platform::SaveDirectory* save;  ///< may be nullptr
  /// StretchBytes kept for the run, from which small entries lying one
  /// after another are written: had with the first small entry's copy
  /// buffer, nullptr until then or when none was had. The run gives it back.
  void* stretchBytes;
  bool stretchAsked;
  unpack::Stretch stretch;
};

/// Copies the archive's bytes from `offset` up to, not including, `end` into
/// a new file at `outputPath` (whatever stands at that name, but a
/// directory, is replaced). Only bytes the archive holds are
/// written: where it ends inside the range, the file holds what there is
/// and `report` says ArchiveShort (the result is still CopyDone). A small
/// entry comes from the session's stretch where it has one; the copy buffer
/// is had for every entry all the same. Returns
/// CopyDone, or one of the failures above; CopyNoBuffer comes after its
/// alert. A reversed range is refused before anything is touched. An
/// output path that names the archive itself is not created.
int CopyRunEntry(RunStreams* session, std::uint32_t offset, std::uint32_t end,
                 const char* outputPath, unpack::EntryReport* report);

/// CopyRunEntry on its own: opens the archive by its path, and the output
/// before either outcome is looked at, so a missing archive still leaves an
/// empty output file; CopyWriteFailed comes after the "Write Failed!"
/// alert. Kept as the single-entry entry point its tests use; the run
/// holds one archive for all its entries instead.
int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath);

}  // namespace arcunpack
