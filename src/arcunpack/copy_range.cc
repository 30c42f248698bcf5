// SPDX-License-Identifier: MIT
#include "arcunpack/copy_range.h"

#include "common/alert.h"
#include "common/texts.h"
#include "platform/memory.h"

namespace {

int ResultOf(EntryFault fault) {
  switch (fault) {
    case EntryFault::WriteFailed:
      return CopyWriteFailed;
    case EntryFault::ArchiveNotOpened:
      return CopyArchiveNotOpened;
    case EntryFault::RangeReversed:
      return CopyRangeReversed;
    case EntryFault::NoBuffer:
      return CopyNoBuffer;
    case EntryFault::LinkInPath:
    case EntryFault::NotCreated:
    case EntryFault::DirectoryNotMade:
    case EntryFault::IsArchive:
    case EntryFault::Exists:
    case EntryFault::LeadsOutside:
    case EntryFault::NameTooLong:
      return CopyOutputNotCreated;
    case EntryFault::None:
    case EntryFault::ArchiveShort:
    case EntryFault::ArchiveUnreadable:
      break;
  }
  return CopyDone;
}

// The copy once the archive is had (or not) and the buffer obtained.
// `source.archive` is nullptr where it did not open, for `archiveError`.
EntryReport CopyWithBuffer(const EntrySource& source, int archiveError,
                           platform::SaveDirectory* save,
                           const char* outputPath, CopyRoom room) {
  // An entry stored under the archive's own place would cut the archive to
  // nothing, and with it this entry and every later one: not created.
  platform::SaveReport failure;
  platform::OutputFile* output =
      platform::CreateOutputFile(save, outputPath, source.archive, &failure);
  if (source.archive == nullptr) {
    if (output != nullptr) platform::KeepOutputFile(output);
    return EntryReport{EntryFault::ArchiveNotOpened, archiveError};
  }
  if (output == nullptr) {
    return EntryReport{FaultOfSave(failure.fault), failure.error};
  }
  return FillEntryFile(output, source, room, CutFile::Keep, nullptr);
}

// Every byte written is one just read, so the buffer needs no clearing.
void* ObtainCopyBuffer(EntryReport* report) {
  void* buffer = platform::ObtainUnclearedLocalBlock(CopyBufferSize);
  if (buffer == nullptr) {
    ShowAlert(CopyBufferFailedText, ErrorCaption);
    *report = EntryReport{EntryFault::NoBuffer, 0};
  }
  return buffer;
}

}  // namespace

int CopyRunEntry(RunStreams* session, std::uint32_t offset, std::uint32_t end,
              const char* outputPath, EntryReport* report) {
  *report = EntryReport{CheckRange(offset, end), 0};
  if (report->fault != EntryFault::None) return ResultOf(report->fault);
  void* buffer = ObtainCopyBuffer(report);
  if (buffer == nullptr) return CopyNoBuffer;
  const bool small = end - offset <= SmallEntryBytes;
  if (small && !session->stretchAsked) {
    session->stretchAsked = true;
    session->stretchBytes = platform::ObtainUnclearedLocalBlock(StretchBytes);
  }
  const bool fromStretch = small && session->stretchBytes != nullptr;
  const CopyRoom room =
      fromStretch
          ? CopyRoom{session->stretchBytes, StretchBytes, &session->stretch}
          : CopyRoom{buffer, CopyBufferSize, nullptr};
  *report = CopyWithBuffer(EntrySource{session->archive, offset, end - offset},
                           0, session->save, outputPath, room);
  platform::ReleaseLocalBlock(buffer);
  return ResultOf(report->fault);
}

int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath) {
  EntryReport report{CheckRange(offset, end), 0};
  if (report.fault != EntryFault::None) return ResultOf(report.fault);
  void* buffer = ObtainCopyBuffer(&report);
  if (buffer == nullptr) return CopyNoBuffer;
  int archiveError = 0;
  platform::Stream* archive =
      platform::OpenBytesForReading(archivePath, &archiveError);
  report = CopyWithBuffer(EntrySource{archive, offset, end - offset},
                          archiveError, nullptr, outputPath,
                          CopyRoom{buffer, CopyBufferSize, nullptr});
  if (archive != nullptr) platform::CloseStream(archive);
  platform::ReleaseLocalBlock(buffer);
  const int result = ResultOf(report.fault);
  if (result == CopyWriteFailed) ShowAlert(WriteFailedText, ErrorCaption);
  return result;
}
