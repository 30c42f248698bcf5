// Writes one entry's byte range of the archive into a file of its own.
#pragma once

#include <cstdint>

/// Size of the copy buffer, and of one whole chunk.
constexpr std::uint32_t CopyBufferSize = 200000;

/// Results of CopyByteRange.
constexpr int CopyDone = 0;
constexpr int CopyArchiveNotOpened = -1;
constexpr int CopyOutputNotCreated = -2;
constexpr int CopyRangeReversed = -3;
constexpr int CopyWriteFailed = -4;
constexpr int CopyNoBuffer = -100;

/// Copies the archive's bytes from `offset` up to, not including, `end` into
/// a new file at `outputPath` (an existing one is cut to length 0). The
/// output always gets end - offset bytes: where the archive ends inside the
/// range, the buffer's leftovers (zeros, or bytes of an earlier chunk) fill
/// the rest. Returns CopyDone, or one of the failures above; CopyNoBuffer
/// and CopyWriteFailed come after their alert. A reversed range is refused
/// before anything is opened. Both files are opened before either outcome is
/// looked at, so a missing archive still leaves an empty output file. An
/// output path that names the archive itself is not created: the archive
/// stays whole and the result is CopyOutputNotCreated.
int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath);
