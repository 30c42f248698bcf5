// SPDX-License-Identifier: MIT
#include "arcunpack/copy_range.h"

#include "common/alert.h"
#include "common/texts.h"
#include "platform/memory.h"

namespace arcunpack {

namespace {

// Copies the bytes of an archive from `offset` up to but not including `end` into an output file,
// and gives the outcome as a Copy... code. CopyRunEntry works on the archive and save directory
// its session already holds, while CopyByteRange opens the archive by path and closes it again.
// Both check the range, obtain a buffer, let CopyWithBuffer create and fill the output, release
// the buffer and map the fault to a code here. The mapping is coarse: the different reasons for
// not creating the output share one code.
int ResultOf(unpack::EntryFault fault) {
  switch (fault) {
    case unpack::EntryFault::WriteFailed:
      return CopyWriteFailed;
    case unpack::EntryFault::ArchiveNotOpened:
      return CopyArchiveNotOpened;
    case unpack::EntryFault::RangeReversed:
      return CopyRangeReversed;
    case unpack::EntryFault::NoBuffer:
      return CopyNoBuffer;
    case unpack::EntryFault::LinkInPath:
    case unpack::EntryFault::NotCreated:
    case unpack::EntryFault::DirectoryNotMade:
    case unpack::EntryFault::IsArchive:
    case unpack::EntryFault::Exists:
    case unpack::EntryFault::LeadsOutside:
    case unpack::EntryFault::NameTooLong:
      return CopyOutputNotCreated;
    // An archive that is short or unreadable gives the same code as success; a caller of
    // CopyRunEntry can tell them apart by report->fault.
    case unpack::EntryFault::None:
    case unpack::EntryFault::ArchiveShort:
    case unpack::EntryFault::ArchiveUnreadable:
      break;
  }
  return CopyDone;
}

// The copy once the archive is had (or not) and the buffer obtained.
// `source.archive` is nullptr where it did not open, for `archiveError`.
unpack::EntryReport CopyWithBuffer(const unpack::EntrySource& source,
                                   int archiveError,
                                   platform::SaveDirectory* save,
                                   const char* outputPath,
                                   unpack::CopyRoom room) {
  // An entry stored under the archive's own place would cut the archive to
  // nothing, and with it this entry and every later one: not created.
  platform::SaveReport failure;
  // Created before the archive is tested, so an archive that did not open still leaves an output
  // file with nothing copied into it.
  platform::OutputFile* output =
      platform::CreateOutputFile(save, outputPath, source.archive, &failure);
  // Comes before the output test: when both the archive and the output failed, the archive's fault
  // and error are the ones reported.
  if (source.archive == nullptr) {
    if (output != nullptr) platform::KeepOutputFile(output);
    return unpack::EntryReport{unpack::EntryFault::ArchiveNotOpened,
                               archiveError};
  }
  if (output == nullptr) {
    return unpack::EntryReport{unpack::FaultOfSave(failure.fault),
                               failure.error};
  }
  return FillEntryFile(output, source, room, unpack::CutFile::Keep, nullptr);
}

// Every byte written is one just read, so the buffer needs no clearing.
void* ObtainCopyBuffer(unpack::EntryReport* report) {
  // The caller must give the block back with ReleaseLocalBlock. On failure the alert is shown and
  // the report filled here, so callers just return CopyNoBuffer.
  void* buffer = platform::ObtainUnclearedLocalBlock(CopyBufferSize);
  if (buffer == nullptr) {
    common::ShowAlert(common::CopyBufferFailedText, common::ErrorCaption);
    *report = unpack::EntryReport{unpack::EntryFault::NoBuffer, 0};
  }
  return buffer;
}

}  // namespace

int CopyRunEntry(RunStreams* session, std::uint32_t offset, std::uint32_t end,
                 const char* outputPath, unpack::EntryReport* report) {
  *report = unpack::EntryReport{unpack::CheckRange(offset, end), 0};
  // Must precede the subtraction below, which is unsigned: offset 100 with end 40 would give a
  // length of 4294967236.
  if (report->fault != unpack::EntryFault::None) return ResultOf(report->fault);
  void* buffer = ObtainCopyBuffer(report);
  if (buffer == nullptr) return CopyNoBuffer;
  const bool small = end - offset <= unpack::SmallEntryBytes;
  // The block is asked for once per session, at the first small entry. The flag is set whatever
  // the outcome, so a failed request isn't repeated and later small entries use the ordinary
  // buffer.
  if (small && !session->stretchAsked) {
    session->stretchAsked = true;
    session->stretchBytes =
        platform::ObtainUnclearedLocalBlock(unpack::StretchBytes);
  }
  const bool fromStretch = small && session->stretchBytes != nullptr;
  // The stretch block and its state stay in the session from one call to the next, so only
  // `buffer` is released below.
  const unpack::CopyRoom room =
      fromStretch ? unpack::CopyRoom{session->stretchBytes,
                                     unpack::StretchBytes, &session->stretch}
                  : unpack::CopyRoom{buffer, CopyBufferSize, nullptr};
  *report = CopyWithBuffer(
      unpack::EntrySource{session->archive, offset, end - offset}, 0,
      session->save, outputPath, room);
  platform::ReleaseLocalBlock(buffer);
  return ResultOf(report->fault);
}

int CopyByteRange(std::uint32_t offset, std::uint32_t end,
                  const char* archivePath, const char* outputPath) {
  unpack::EntryReport report{unpack::CheckRange(offset, end), 0};
  if (report.fault != unpack::EntryFault::None) return ResultOf(report.fault);
  void* buffer = ObtainCopyBuffer(&report);
  if (buffer == nullptr) return CopyNoBuffer;
  int archiveError = 0;
  // Opened after the buffer is had, so the early return above has no stream to close.
  platform::Stream* archive =
      platform::OpenBytesForReading(archivePath, &archiveError);
  report = CopyWithBuffer(unpack::EntrySource{archive, offset, end - offset},
                          archiveError, nullptr, outputPath,
                          unpack::CopyRoom{buffer, CopyBufferSize, nullptr});
  if (archive != nullptr) platform::CloseStream(archive);
  platform::ReleaseLocalBlock(buffer);
  const int result = ResultOf(report.fault);
  // Only a failed write is alerted here, besides the buffer alert; other faults show in the
  // returned code. CopyRunEntry leaves a failed write to its caller.
  if (result == CopyWriteFailed)
    common::ShowAlert(common::WriteFailedText, common::ErrorCaption);
  return result;
}

}  // namespace arcunpack
