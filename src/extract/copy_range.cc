#include "extract/copy_range.h"

#include <cstring>

#include "common/alert.h"
#include "platform/system.h"

namespace {

struct Chunks {
  platform::Stream* archive;
  platform::Stream* output;
  unsigned char* buffer;
  std::uint32_t filled;  // bytes of the buffer some read of this call reached
  bool shortRead;
  int writeError;
};

// Positions absolutely before every chunk: the copy never trusts where the
// previous read left the stream. A short read is not looked at for the
// bytes, so the buffer keeps what it held there: zeros where no read of this
// call reached, which is the only part that needs clearing. One call reads
// and writes the chunk, so the back end may move it without the buffer.
bool CopyChunk(Chunks* chunks, std::uint64_t position, std::uint32_t length) {
  if (length > chunks->filled) {
    std::memset(chunks->buffer + chunks->filled, 0, length - chunks->filled);
    chunks->filled = length;
  }
  platform::SeekTo(chunks->archive, position);
  std::size_t read = 0;
  const std::size_t written = platform::CopyBytesCounted(
      chunks->archive, chunks->output, chunks->buffer, length, &read);
  if (read < length) chunks->shortRead = true;
  if (written == length) return true;
  chunks->writeError = platform::LastError();
  return false;
}

// The whole chunks, as many CopyChunk calls would make them, from
// `position` on: the back end may move them at once.
bool CopyWholeChunks(Chunks* chunks, std::uint64_t position,
                     std::uint32_t count) {
  if (CopyBufferSize > chunks->filled) {
    std::memset(chunks->buffer + chunks->filled, 0,
                CopyBufferSize - chunks->filled);
    chunks->filled = CopyBufferSize;
  }
  platform::SeekTo(chunks->archive, position);
  const std::size_t total = std::size_t{count} * CopyBufferSize;
  std::size_t read = 0;
  const std::size_t written = platform::CopyChunks(
      chunks->archive, chunks->output, chunks->buffer, CopyBufferSize, count,
      &read);
  if (read < total) chunks->shortRead = true;
  if (written == total) return true;
  chunks->writeError = platform::LastError();
  return false;
}

CopyFault FaultOf(platform::SaveFault fault) {
  switch (fault) {
    case platform::SaveFault::LinkInPath:
      return CopyFault::LinkInPath;
    case platform::SaveFault::IsArchive:
      return CopyFault::IsArchive;
    case platform::SaveFault::None:
    case platform::SaveFault::NotCreated:
      break;
  }
  return CopyFault::NotCreated;
}

}  // namespace

int CopyEntry(CopySession* session, std::uint32_t offset, std::uint32_t end,
              const char* outputPath, CopyReport* report) {
  *report = CopyReport{CopyFault::None, 0};
  if (end < offset) {
    report->fault = CopyFault::RangeReversed;
    return CopyRangeReversed;
  }
  auto* buffer = static_cast<unsigned char*>(
      platform::ObtainUnclearedLocalBlock(CopyBufferSize));
  if (buffer == nullptr) {
    ShowAlert(CopyBufferFailedText, ErrorCaption);
    report->fault = CopyFault::NoBuffer;
    return CopyNoBuffer;
  }
  // Opened anew only when its path may lead elsewhere now: removed,
  // replaced or given other rights, the archive is what a new open finds.
  if (session->archive != nullptr &&
      !platform::StillOpenUnder(session->archive, session->archivePath)) {
    platform::CloseStream(session->archive);
    session->archive = nullptr;
  }
  int archiveError = 0;
  if (session->archive == nullptr) {
    session->archive = platform::OpenBytesForReading(session->archivePath);
    if (session->archive == nullptr) archiveError = platform::LastError();
  }
  // An entry stored under the archive's own place would cut the archive to
  // nothing, and with it this entry and every later one: not created.
  platform::SaveFault saveFault = platform::SaveFault::None;
  int saveError = 0;
  platform::Stream* output = platform::CreateOutputFile(
      session->save, outputPath, session->archive, &saveFault, &saveError);
  if (session->archive == nullptr) {
    if (output != nullptr) platform::CloseStream(output);
    platform::ReleaseLocalBlock(buffer);
    *report = CopyReport{CopyFault::ArchiveNotOpened, archiveError};
    return CopyArchiveNotOpened;
  }
  if (output == nullptr) {
    platform::ReleaseLocalBlock(buffer);
    *report = CopyReport{FaultOf(saveFault), saveError};
    return CopyOutputNotCreated;
  }

  Chunks chunks{session->archive, output, buffer, 0, false, 0};
  const std::uint32_t length = end - offset;
  const std::uint32_t whole = length / CopyBufferSize;
  const std::uint32_t copied = whole * CopyBufferSize;
  bool written = true;
  if (whole > 0) written = CopyWholeChunks(&chunks, offset, whole);
  if (written) {
    written = CopyChunk(&chunks, std::uint64_t{offset} + copied, length - copied);
  }

  platform::ForgetCopyBuffer(session->archive);
  const bool closed = platform::CloseStream(output);
  if (written && !closed) chunks.writeError = platform::LastError();
  platform::ReleaseLocalBlock(buffer);
  if (!written || !closed) {
    *report = CopyReport{CopyFault::WriteFailed, chunks.writeError};
    return CopyWriteFailed;
  }
  if (chunks.shortRead) report->fault = CopyFault::ArchiveShort;
  return CopyDone;
}

void EndCopySession(CopySession* session) {
  if (session->archive != nullptr) platform::CloseStream(session->archive);
  session->archive = nullptr;
}

int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath) {
  CopySession session{archivePath, nullptr, nullptr};
  CopyReport report;
  const int result = CopyEntry(&session, offset, end, outputPath, &report);
  EndCopySession(&session);
  if (result == CopyWriteFailed) ShowAlert(WriteFailedText, ErrorCaption);
  return result;
}
