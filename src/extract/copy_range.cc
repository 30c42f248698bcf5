#include "extract/copy_range.h"

#include "common/alert.h"
#include "platform/platform.h"

namespace {

// Positions absolutely before every chunk: the copy never trusts where the
// previous read left the stream. A short read is not looked at, so the
// buffer keeps what it held there. One call reads and writes the chunk, so
// the back end may move it without the buffer.
bool CopyChunk(platform::Stream* archive, platform::Stream* output,
               unsigned char* buffer, std::uint64_t position,
               std::uint32_t length) {
  platform::SeekTo(archive, position);
  return platform::CopyBytes(archive, output, buffer, length) == length;
}

}  // namespace

int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath) {
  if (end < offset) return CopyRangeReversed;
  auto* buffer =
      static_cast<unsigned char*>(platform::ObtainLocalBlock(CopyBufferSize));
  if (buffer == nullptr) {
    ShowAlert(CopyBufferFailedText, ErrorCaption);
    return CopyNoBuffer;
  }
  platform::Stream* archive = platform::OpenBytesForReading(archivePath);
  // An entry stored under the archive's own place would cut the archive to
  // nothing, and with it this entry and every later one.
  if (archive != nullptr && platform::NamesOpenFile(archive, outputPath)) {
    platform::CloseStream(archive);
    platform::ReleaseLocalBlock(buffer);
    return CopyOutputNotCreated;
  }
  platform::Stream* output = platform::CreateBytesForWriting(outputPath);
  if (archive == nullptr) {
    if (output != nullptr) platform::CloseStream(output);
    platform::ReleaseLocalBlock(buffer);
    return CopyArchiveNotOpened;
  }
  if (output == nullptr) {
    platform::CloseStream(archive);
    platform::ReleaseLocalBlock(buffer);
    return CopyOutputNotCreated;
  }

  const std::uint32_t length = end - offset;
  std::uint32_t copied = 0;
  bool written = true;
  while (written && length - copied >= CopyBufferSize) {
    written = CopyChunk(archive, output, buffer, std::uint64_t{offset} + copied,
                        CopyBufferSize);
    copied += CopyBufferSize;
  }
  if (written) {
    written = CopyChunk(archive, output, buffer, std::uint64_t{offset} + copied,
                        length - copied);
  }

  platform::CloseStream(archive);
  const bool closed = platform::CloseStream(output);
  platform::ReleaseLocalBlock(buffer);
  if (!written || !closed) {
    ShowAlert(WriteFailedText, ErrorCaption);
    return CopyWriteFailed;
  }
  return CopyDone;
}
