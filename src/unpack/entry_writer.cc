// SPDX-License-Identifier: MIT
#include "unpack/entry_writer.h"

#include "common/texts.h"

namespace unpack {

namespace {

// Bytes moved between two words to the counter: a bar moves smoothly, and
// a whole entry still goes as few calls as the counter allows.
constexpr std::uint64_t CountedStep = 1 << 20;

// Writes a small entry from the stretch of the archive the buffer holds,
// reading the stretch that begins with the entry where it is not there.
// The bytes are the archive's own: a read that falls short is what the
// file holds now.
EntryReport WriteFromStretch(platform::Stream* output, const EntrySource& source,
                             CopyRoom room) {
  if (source.length == 0) return EntryReport{EntryFault::None, 0};
  Stretch* stretch = room.stretch;
  const std::uint64_t end = source.offset + source.length;
  auto* bytes = static_cast<unsigned char*>(room.bytes);
  if (source.offset < stretch->start ||
      end > stretch->start + stretch->length) {
    std::size_t size = room.capacity < StretchBytes ? room.capacity
                                                    : StretchBytes;
    if (stretch->needed != 0) {
      const std::uint64_t wanted =
          stretch->needed > end ? stretch->needed - source.offset
                                : source.length;
      if (wanted < size) size = static_cast<std::size_t>(wanted);
    }
    const platform::Transfer got =
        platform::ReadBytesAt(source.archive, source.offset, bytes, size);
    stretch->start = source.offset;
    stretch->length = got.bytes;
    if (got.bytes < source.length) {
      const platform::Transfer put = platform::WriteAllBytes(output, bytes, got.bytes);
      if (put.bytes < got.bytes) {
        return EntryReport{EntryFault::WriteFailed, put.error};
      }
      return got.error != 0
                 ? EntryReport{EntryFault::ArchiveUnreadable, got.error}
                 : EntryReport{EntryFault::ArchiveShort, 0};
    }
  }
  const auto length = static_cast<std::size_t>(source.length);
  const platform::Transfer put = platform::WriteAllBytes(
      output, bytes + (source.offset - stretch->start), length);
  if (put.bytes < length) return EntryReport{EntryFault::WriteFailed, put.error};
  return EntryReport{EntryFault::None, 0};
}

// Moves the range in steps the counter hears of.
EntryReport MoveRange(platform::Stream* output, const EntrySource& source,
                      CopyRoom room, ByteCounter* counter) {
  if (room.stretch != nullptr) room.stretch->length = 0;  // overwritten here
  const std::uint64_t step = counter != nullptr ? CountedStep : source.length;
  std::uint64_t done = 0;
  while (done < source.length) {
    const std::uint64_t left = source.length - done;
    const platform::Moved moved =
        platform::MoveBytes(source.archive,
                            {source.offset + done, left < step ? left : step},
                            output, {room.bytes, room.capacity, room.streams});
    done += moved.bytes;
    if (counter != nullptr) counter->add(counter->context, moved.bytes);
    if (moved.writeError != 0) {
      return EntryReport{EntryFault::WriteFailed, moved.writeError};
    }
    if (moved.ended) {
      return moved.readError != 0
                 ? EntryReport{EntryFault::ArchiveUnreadable, moved.readError}
                 : EntryReport{EntryFault::ArchiveShort, 0};
    }
  }
  return EntryReport{EntryFault::None, 0};
}

}  // namespace

const common::FaultText& EntryFaultText(EntryFault fault) {
  using D = common::FaultDetail;
  // In EntryFault's order.
  static const common::FaultText table[] = {
      {"", D::None, "none"},
      {common::LeadsOutsideReason, D::None, "leads-outside"},
      {common::NameTooLongReason, D::None, "name-too-long"},
      {common::RangeReversedReason, D::None, "range-reversed"},
      {common::ArchiveShortReason, D::None, "archive-short"},
      {common::ArchiveUnreadableReason, D::SystemError, "archive-unreadable"},
      {common::ArchiveNotOpenedReason, D::SystemError, "archive-not-opened"},
      {common::LinkInPathReason, D::None, "link-in-path"},
      {common::NotCreatedReason, D::SystemError, "not-created"},
      {common::DirectoryNotMadeReason, D::Directory, "directory-not-made"},
      {common::IsArchiveReason, D::None, "is-archive"},
      {common::ExistsReason, D::None, "exists"},
      {common::WriteFailedReason, D::SystemError, "write-failed"},
      {common::NoCopyBufferReason, D::None, "no-buffer"},
  };
  static_assert(sizeof table / sizeof table[0] ==
                    static_cast<int>(EntryFault::NoBuffer) + 1,
                "a row for every EntryFault");
  return table[static_cast<int>(fault)];
}

EntryFault CheckRange(std::uint32_t offset, std::uint32_t end) {
  return end < offset ? EntryFault::RangeReversed : EntryFault::None;
}

EntryFault FaultOfSave(platform::SaveFault fault) {
  switch (fault) {
    case platform::SaveFault::LinkInPath:
      return EntryFault::LinkInPath;
    case platform::SaveFault::IsArchive:
      return EntryFault::IsArchive;
    case platform::SaveFault::DirectoryNotMade:
      return EntryFault::DirectoryNotMade;
    case platform::SaveFault::Exists:
      return EntryFault::Exists;
    case platform::SaveFault::None:
    case platform::SaveFault::NotCreated:
      break;
  }
  return EntryFault::NotCreated;
}

EntryReport FillEntryFile(platform::OutputFile* file, const EntrySource& source,
                          CopyRoom room, CutFile cut, ByteCounter* counter) {
  platform::Stream* output = platform::OutputStream(file);
  EntryReport report{EntryFault::None, 0};
  // With many writers, where the kernel copies, a small entry goes by its
  // copy too: the stretch's reads would fill every writer's buffer, and
  // their pages are most of what -j N costs in memory.
  const bool byKernel =
      room.streams > 1 && platform::CopyMethodFor(output, room.streams) ==
                              platform::CopyMethod::Kernel;
  if (room.stretch != nullptr && source.length <= SmallEntryBytes &&
      !byKernel) {
    report = WriteFromStretch(output, source, room);
    if (counter != nullptr) counter->add(counter->context, source.length);
  } else {
    report = MoveRange(output, source, room, counter);
  }
  int error = 0;
  if (!platform::CloseOutputStream(file, &error) &&
      report.fault == EntryFault::None) {
    report = EntryReport{EntryFault::WriteFailed, error};
  }
  if (report.fault != EntryFault::None && cut == CutFile::Remove) {
    platform::DiscardOutputFile(file);
  } else {
    platform::KeepOutputFile(file);
  }
  return report;
}

}  // namespace unpack
