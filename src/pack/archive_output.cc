// SPDX-License-Identifier: MIT
#include "pack/archive_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/index_encoder.h"
#include "common/fault_text.h"
#include "display/shown_name.h"
#include "common/texts.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/replace_target.h"
#include "platform/standard_streams.h"

namespace pack {

namespace {

std::uint64_t IndexLengthOf(const PackTable* table) {
  std::uint64_t nameBytes = 0;
  for (int i = 0; i < table->count; ++i) {
    nameBytes += table->entries[i].storedLength;
  }
  return format::IndexLength(table->count, nameBytes);
}

// 0, or the system's reason the bytes did not all go out.
int WriteAll(platform::Stream* out, const void* bytes, std::size_t count) {
  return platform::WriteAllBytes(out, bytes, count).error;
}

// The header and the index in one write; 0 or the write's error.
int WriteIndex(const PackTable* table, platform::Stream* out) {
  std::vector<unsigned char> index(
      static_cast<std::size_t>(IndexLengthOf(table)));
  std::size_t at = format::EncodeHeader(table->header, index.data());
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    const format::EntryRecord record{entry.lead, entry.placed,
                                     static_cast<std::uint32_t>(entry.size),
                                     entry.stored, entry.storedLength};
    at += EncodeEntryRecord(i, record, index.data() + at);
  }
  return WriteAll(out, index.data(), index.size());
}

// A copy's fault is a PackFault (SourceUnread, FileChanged,
// PastOriginalEnd, CannotWrite); the system's error is in Output::error.

// A read into memory that begins a little past a page boundary runs at
// about half speed: the kernel's copy from the page cache stalls on loads it
// takes to depend on the stores just before them (their addresses agree in
// the low 12 bits). The copy buffer therefore begins on a page of its own.
constexpr std::size_t PageBytes = 4096;

unsigned char* PageStart(unsigned char* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  return block + (PageBytes - address % PageBytes) % PageBytes;
}

// Bytes written but not yet started to the disk, past which writing out
// starts behind the copy, so that the final flush waits for less.
constexpr std::uint64_t WriteOutStep = 8u << 20;

// The copy buffer, which gathers entries that fit it whole: one write for
// many small files instead of one each.
struct Output {
  platform::Stream* stream;
  unsigned char* buffer;
  std::size_t held;            // bytes gathered, not yet written
  std::uint64_t written;       // bytes written
  std::uint64_t writtenOut;    // of those, started to the disk
  int error;                   // the system's reason for the last fault
};

// Counts bytes that reached the archive, and starts what has gathered on
// its way to the disk.
void Wrote(Output* out, std::uint64_t bytes) {
  out->written += bytes;
  if (out->written - out->writtenOut >= WriteOutStep) {
    platform::StartFlushToDisk(out->stream, out->writtenOut,
                               out->written - out->writtenOut);
    out->writtenOut = out->written;
  }
}

bool WriteHeld(Output* out) {
  const std::size_t held = out->held;
  out->held = 0;
  if (held == 0) return true;
  out->error = WriteAll(out->stream, out->buffer, held);
  if (out->error != 0) return false;
  Wrote(out, held);
  return true;
}

// Makes room in the buffer for `length` more bytes where it can hold them
// at all; false when they go through it in chunks instead.
bool RoomFor(Output* out, std::uint64_t length, PackFault* copy) {
  *copy = PackFault::None;
  if (length <= PackBufferSize - out->held) return true;
  if (!WriteHeld(out)) {
    *copy = PackFault::CannotWrite;
    return false;
  }
  return length <= PackBufferSize;
}

// What `size` counts: a stretch of the original archive, or a whole file,
// which must hold no byte more.
enum class Extent { Stretch, WholeFile };

// A read that fell short: the source ended early, or the system says why
// not.
PackFault ShortRead(const platform::Transfer& read, Extent extent,
                    Output* out) {
  out->error = read.error;
  if (read.error != 0) return PackFault::SourceUnread;
  return extent == Extent::Stretch ? PackFault::PastOriginalEnd
                                   : PackFault::FileChanged;
}

// Exactly `size` bytes from byte `offset` on, and of a whole file no byte
// more: a file that changed since it was measured would leave the index
// wrong.
PackFault CopySourceBytes(platform::Stream* from, Extent extent,
                          std::uint64_t offset, std::uint64_t size,
                          Output* out) {
  PackFault copy = PackFault::None;
  if (extent == Extent::Stretch && RoomFor(out, size, &copy)) {
    const auto whole = static_cast<std::size_t>(size);
    const platform::Transfer read =
        platform::ReadBytesAt(from, offset, out->buffer + out->held, whole);
    if (read.bytes != whole) return ShortRead(read, extent, out);
    out->held += whole;
    return PackFault::None;
  }
  if (copy != PackFault::None) return copy;
  if (!WriteHeld(out)) return PackFault::CannotWrite;
  // One copy of each byte where the archive's file system allows it (the
  // kernel's, or a pipe's on a disk), the buffer where not; in steps that
  // start each stretch on its way to the disk behind the copy.
  std::uint64_t left = size;
  while (left > 0) {
    const std::uint64_t step = left < WriteOutStep ? left : WriteOutStep;
    const platform::Moved moved = platform::MoveBytes(
        from, {offset, step}, out->stream, {out->buffer, PackBufferSize, 1});
    Wrote(out, moved.bytes);
    if (moved.writeError != 0) {
      out->error = moved.writeError;
      return PackFault::CannotWrite;
    }
    if (moved.bytes != step) {
      return ShortRead(platform::Transfer{static_cast<std::size_t>(moved.bytes),
                                          moved.readError},
                       extent, out);
    }
    offset += step;
    left -= step;
  }
  unsigned char more = 0;
  if (extent == Extent::WholeFile) {
    const platform::Transfer read = platform::ReadBytesAt(from, offset, &more, 1);
    if (read.bytes != 0) return PackFault::FileChanged;
    if (read.error != 0) return ShortRead(read, extent, out);
  }
  return PackFault::None;
}

struct Sources {
  platform::Stream* original;
  platform::WholeFileReader* reader;
  std::size_t rootLength;  // the path's root and separator, where they fit
  char path[platform::NativePathLimit];
};

// Begins every file's path with `root` and the separator; a root too long
// for them leaves each file's path too long.
void SetRoot(Sources* sources, const char* root) {
  const std::size_t length = std::strlen(root);
  if (length + 1 >= sizeof sources->path) {
    sources->rootLength = sizeof sources->path;
    return;
  }
  std::memcpy(sources->path, root, length);
  sources->path[length] = platform::NativeSeparator();
  sources->rootLength = length;
}

struct ReaderEnder {
  void operator()(platform::WholeFileReader* reader) const {
    platform::EndWholeFileReads(reader);
  }
};
using ReaderGuard = std::unique_ptr<platform::WholeFileReader, ReaderEnder>;

PackFault WriteEntryBytes(const PackEntry& entry, Sources* sources,
                          Output* out) {
  if (entry.source == Source::Original) {
    if (sources->original == nullptr) {
      out->error = 0;
      return PackFault::SourceUnread;
    }
    return CopySourceBytes(sources->original, Extent::Stretch,
                           entry.originalOffset, entry.size, out);
  }
  // The root's part of the path stays from one file to the next.
  const std::size_t nativeLength = std::strlen(entry.native);
  if (sources->rootLength + 1 + nativeLength >= sizeof sources->path) {
    out->error = ENAMETOOLONG;
    return PackFault::SourceUnread;
  }
  std::memcpy(sources->path + sources->rootLength + 1, entry.native,
              nativeLength + 1);
  // A file that fits the buffer, with a byte to spare that shows whether
  // it grew, is read in one go.
  PackFault copy = PackFault::None;
  if (RoomFor(out, entry.size + 1, &copy)) {
    const auto whole = static_cast<std::size_t>(entry.size);
    switch (platform::ReadWholeFile(sources->reader, sources->path,
                                    out->buffer + out->held, whole,
                                    &out->error)) {
      case platform::WholeRead::Read:
        out->held += whole;
        return PackFault::None;
      case platform::WholeRead::NotOpened:
        return PackFault::SourceUnread;
      case platform::WholeRead::OtherSize:
        return PackFault::FileChanged;
    }
  }
  if (copy != PackFault::None) return copy;
  const platform::StreamGuard file(
      platform::OpenNativeBytesForReading(sources->path, &out->error));
  if (file == nullptr) return PackFault::SourceUnread;
  return CopySourceBytes(file.get(), Extent::WholeFile, 0, entry.size, out);
}

// Standard output's failures end the run with its own message and status.
void ReportWriteFailure(common::RunEvents* events, const char* target,
                        int error) {
  if (target == nullptr) {
    platform::RecordOutputFailure(error);
  } else {
    ReportPackFault(events, target, PackFault::CannotWrite, error);
  }
}

// Everything but the final move. Reports what went wrong.
bool WriteContents(const PackTable* table, Sources* sources,
                   platform::Stream* out, const char* target,
                   const PackOptions& options) {
  common::IgnoredEvents ignored;
  common::RunEvents* events =
      options.events != nullptr ? options.events : &ignored;
  const int indexError = WriteIndex(table, out);
  if (indexError != 0) {
    ReportWriteFailure(events, target, indexError);
    return false;
  }
  const platform::LocalBlockGuard<unsigned char> block(
      static_cast<unsigned char*>(
          platform::ObtainLocalBlock(PackBufferSize + PageBytes)));
  if (block == nullptr) {
    ReportPackFault(events, nullptr, PackFault::NoMemoryForBuffer);
    return false;
  }
  std::uint64_t totalBytes = 0;
  for (int i = 0; i < table->count; ++i) totalBytes += table->entries[i].size;
  events->RunStarted(totalBytes, table->count);
  // The index went out first, in a write of its own.
  const std::uint64_t indexLength = IndexLengthOf(table);
  Output output{out, PageStart(block.get()), 0, indexLength, 0, 0};
  common::RunTotals totals;
  totals.counted = true;
  bool whole = true;
  for (int i = 0; i < table->count && whole; ++i) {
    const PackEntry& entry = table->entries[i];
    const PackFault copied = WriteEntryBytes(entry, sources, &output);
    events->BytesMoved(entry.size);
    const common::EntryEvent event{
        entry.stored, entry.source == Source::File ? entry.native : nullptr,
        entry.size, i, table->count};
    events->EntryReached(event);
    if (copied == PackFault::None) {
      events->EntryWritten(event);
      ++totals.entries;
      totals.bytes += entry.size;
      continue;
    }
    whole = false;
    if (copied != PackFault::CannotWrite) {
      const common::FaultText& row = PackFaultText(copied);
      const int error = copied == PackFault::SourceUnread ? output.error : 0;
      char words[512];
      events->EntryFailed(
          event, common::FaultEvent{
                     row.kind,
                     FormatFault(
                         row, error != 0 ? platform::ErrorText(error) : nullptr,
                         words, sizeof words),
                     error});
    } else if (target == nullptr) {
      platform::RecordOutputFailure(output.error);
    } else {
      ReportWriteFailure(events, target, output.error);
    }
  }
  if (whole && !WriteHeld(&output)) {
    ReportWriteFailure(events, target, output.error);
    whole = false;
  }
  events->RunDone(totals);
  return whole;
}

// The new file beside the target: removed unless it was put in place.
class Temporary {
 public:
  // In the body: the call fills path_ and error_, in any declared order.
  explicit Temporary(const char* beside) {
    stream_ =
        platform::CreateTemporaryBeside(beside, path_, sizeof path_, &error_);
    created_ = stream_ != nullptr;
  }
  ~Temporary() {
    if (stream_ != nullptr) platform::CloseStream(stream_);
    if (created_ && !placed_) platform::RemoveNativeFile(path_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  platform::Stream* stream() const { return stream_; }
  /// Why there is no stream.
  int error() const { return error_; }
  /// Flushes the bytes to the disk, closes the file and puts it in place of
  /// `target`; false, with the file still to be removed, on any failure.
  bool Place(const char* target, const char* shownTarget,
             const platform::FileIdentity* replacing,
             common::RunEvents* events) {
    int error = 0;
    const bool flushed = platform::FlushToDisk(stream_, &error);
    int closeError = 0;
    const bool closed = platform::CloseStream(stream_, &closeError);
    if (flushed && !closed) error = closeError;
    stream_ = nullptr;
    if (!flushed || !closed) {
      ReportPackFault(events, shownTarget, PackFault::CannotWrite, error);
      return false;
    }
    if (!platform::MoveIntoPlace(path_, target, replacing, &error)) {
      platform::FileIdentity now;
      const bool replaced = replacing != nullptr &&
                            !(platform::IdentifyFile(target, &now) &&
                              platform::SameFile(now, *replacing));
      if (replaced) {
        ReportPackFault(events, shownTarget, PackFault::TargetReplaced);
      } else {
        ReportPackFault(events, shownTarget, PackFault::CannotPutInPlace,
                        error);
      }
      return false;
    }
    placed_ = true;
    return true;
  }

 private:
  char path_[platform::NativePathLimit] = {};
  int error_ = 0;
  platform::Stream* stream_ = nullptr;
  bool created_ = false;
  bool placed_ = false;
};

}  // namespace

bool PlaceEntries(PackTable* table, common::RunEvents* events) {
  common::IgnoredEvents ignored;
  if (events == nullptr) events = &ignored;
  std::uint64_t position = IndexLengthOf(table);
  if (position > format::ArchiveLimit) {
    ReportPackFault(events, common::IndexWhat, PackFault::ArchiveTooLarge);
    return false;
  }
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (entry.size > format::ArchiveLimit - position) {
      const common::FaultText& row = PackFaultText(PackFault::ArchiveTooLarge);
      events->EntryFailed(
          common::EntryEvent{
              entry.stored,
              entry.source == Source::File ? entry.native : nullptr, entry.size,
              i, table->count},
          common::FaultEvent{row.kind, row.text, 0});
      return false;
    }
    entry.placed = static_cast<std::uint32_t>(position);
    position += entry.size;
  }
  return true;
}

// Standard output takes the bytes as they come: nothing to put in place.
bool WriteToStandardOutput(const PackTable* table, Sources* sources,
                           const PackOptions& options) {
  int error = 0;
  platform::Stream* out = platform::OpenStandardOutputBytes(&error);
  if (out == nullptr) {
    common::IgnoredEvents ignored;
    ReportPackFault(options.events != nullptr ? options.events : &ignored,
                    common::StandardOutputWhat, PackFault::CannotWrite, error);
    return false;
  }
  const bool written = WriteContents(table, sources, out, nullptr, options);
  const bool closed = platform::CloseStream(out, &error);
  if (written && !closed) platform::RecordOutputFailure(error);
  return written && closed;
}

bool WriteArchive(const PackTable* table, const char* root,
                  const char* original, const char* target,
                  const PackOptions& options) {
  common::IgnoredEvents ignored;
  common::RunEvents* events =
      options.events != nullptr ? options.events : &ignored;
  platform::StreamGuard originalStream;
  if (original != nullptr) {
    int error = 0;
    originalStream.reset(platform::OpenNativeBytesForReading(original, &error));
    if (originalStream == nullptr) {
      ReportPackFault(events, original, PackFault::CannotOpenOriginal, error);
      return false;
    }
  }
  const ReaderGuard reader(platform::StartWholeFileReads());
  Sources sources;
  SetRoot(&sources, root);
  sources.original = originalStream.get();
  sources.reader = reader.get();
  if (target == nullptr) {
    return WriteToStandardOutput(table, &sources, options);
  }
  // A link stays a link: the file it leads to is the one replaced.
  char resolved[platform::NativePathLimit];
  platform::FileIdentity replacing{};
  int error = 0;
  const platform::TargetState state = platform::ResolveTarget(
      target, resolved, sizeof resolved, &replacing, &error);
  switch (state) {
    case platform::TargetState::New:
    case platform::TargetState::Existing:
    case platform::TargetState::Created:
      break;
    case platform::TargetState::TooLong:
      ReportPackFault(events, target, PackFault::NativePathTooLong);
      return false;
    case platform::TargetState::NotRegular:
      ReportPackFault(events, target, PackFault::TargetNotRegular);
      return false;
    case platform::TargetState::NotFollowed:
      ReportPackFault(events, target, PackFault::TargetNotFollowed, error);
      return false;
  }
  Temporary temporary(resolved);
  if (temporary.stream() == nullptr) {
    ReportPackFault(events, target, PackFault::CannotCreateBeside,
                    temporary.error());
    return false;
  }
  const bool written =
      WriteContents(table, &sources, temporary.stream(), target, options);
  // Windows puts no file in place of one that is still open.
  originalStream.reset();
  const bool placed =
      written && temporary.Place(resolved, target,
                                 state == platform::TargetState::New
                                     ? nullptr
                                     : &replacing,
                                 events);
  // The empty file made through a link goes again with the job.
  if (!placed && state == platform::TargetState::Created) {
    platform::RemoveNativeFile(resolved);
  }
  return placed;
}

}  // namespace pack
