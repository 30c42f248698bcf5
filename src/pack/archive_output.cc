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
#include "archive/shown_name.h"
#include "common/progress_bar.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/replace_target.h"
#include "platform/standard_streams.h"

namespace {

std::uint64_t IndexLengthOf(const PackTable* table) {
  std::uint64_t nameBytes = 0;
  for (int i = 0; i < table->count; ++i) {
    nameBytes += table->entries[i].storedLength;
  }
  return IndexLength(table->count, nameBytes);
}

// TEXT, and the system's reason after it where there is one.
std::string WithReason(const char* text, int error) {
  if (error == 0) return text;
  return std::string(text) + ": " + platform::ErrorText(error);
}

// Reports a failure of `entry`, under its file's name or its stored name.
void ReportPackEntryFailure(const PackEntry& entry, const char* text,
                            int error) {
  const std::string line = WithReason(text, error);
  if (entry.source == Source::File) {
    ReportFailure(entry.native, line.c_str());
  } else {
    ReportStoredFailure(entry.stored, line.c_str());
  }
}

// 0, or the system's reason the bytes did not all go out.
int WriteAll(platform::Stream* out, const void* bytes, std::size_t count) {
  return platform::WriteAllBytes(out, bytes, count).error;
}

// The header and the index in one write; 0 or the write's error.
int WriteIndex(const PackTable* table, platform::Stream* out) {
  std::vector<unsigned char> index(
      static_cast<std::size_t>(IndexLengthOf(table)));
  std::size_t at = EncodeHeader(table->header, index.data());
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    const EntryRecord record{entry.lead, entry.placed,
                             static_cast<std::uint32_t>(entry.size),
                             entry.stored, entry.storedLength};
    at += EncodeEntryRecord(i, record, index.data() + at);
  }
  return WriteAll(out, index.data(), index.size());
}

// A fault's reason, where the system gave one, is in Output::error.
enum class CopyFault { None, SourceUnread, SourceChanged, WriteFailed };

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

bool WriteHeld(Output* out) {
  const std::size_t held = out->held;
  out->held = 0;
  if (held == 0) return true;
  out->error = WriteAll(out->stream, out->buffer, held);
  if (out->error != 0) return false;
  out->written += held;
  if (out->written - out->writtenOut >= WriteOutStep) {
    platform::StartFlushToDisk(out->stream, out->writtenOut,
                               out->written - out->writtenOut);
    out->writtenOut = out->written;
  }
  return true;
}

// Makes room in the buffer for `length` more bytes where it can hold them
// at all; false when they go through it in chunks instead.
bool RoomFor(Output* out, std::uint64_t length, CopyFault* copy) {
  *copy = CopyFault::None;
  if (length <= PackBufferSize - out->held) return true;
  if (!WriteHeld(out)) {
    *copy = CopyFault::WriteFailed;
    return false;
  }
  return length <= PackBufferSize;
}

// What `size` counts: a stretch of the original archive, or a whole file,
// which must hold no byte more.
enum class Extent { Stretch, WholeFile };

// A read that fell short: the file ended early, or the system says why not.
CopyFault ShortRead(const platform::Transfer& read, Output* out) {
  out->error = read.error;
  return read.error != 0 ? CopyFault::SourceUnread : CopyFault::SourceChanged;
}

// Exactly `size` bytes from byte `offset` on, and of a whole file no byte
// more: a file that changed since it was measured would leave the index
// wrong.
CopyFault CopySourceBytes(platform::Stream* from, Extent extent,
                          std::uint64_t offset, std::uint64_t size,
                          Output* out) {
  CopyFault copy = CopyFault::None;
  if (extent == Extent::Stretch && RoomFor(out, size, &copy)) {
    const auto whole = static_cast<std::size_t>(size);
    const platform::Transfer read =
        platform::ReadBytesAt(from, offset, out->buffer + out->held, whole);
    if (read.bytes != whole) return ShortRead(read, out);
    out->held += whole;
    return CopyFault::None;
  }
  if (copy != CopyFault::None) return copy;
  if (!WriteHeld(out)) return CopyFault::WriteFailed;
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t chunk =
        left < PackBufferSize ? static_cast<std::size_t>(left) : PackBufferSize;
    const platform::Transfer read =
        platform::ReadBytesAt(from, offset, out->buffer, chunk);
    if (read.bytes != chunk) return ShortRead(read, out);
    out->held = chunk;
    if (!WriteHeld(out)) return CopyFault::WriteFailed;
    offset += chunk;
    left -= chunk;
  }
  unsigned char more = 0;
  if (extent == Extent::WholeFile) {
    const platform::Transfer read = platform::ReadBytesAt(from, offset, &more, 1);
    if (read.bytes != 0) return CopyFault::SourceChanged;
    if (read.error != 0) return ShortRead(read, out);
  }
  return CopyFault::None;
}

struct Sources {
  const char* root;
  platform::Stream* original;
  platform::WholeFileReader* reader;
  char path[platform::NativePathLimit];
};

struct ReaderEnder {
  void operator()(platform::WholeFileReader* reader) const {
    platform::EndWholeFileReads(reader);
  }
};
using ReaderGuard = std::unique_ptr<platform::WholeFileReader, ReaderEnder>;

CopyFault WriteEntryBytes(const PackEntry& entry, Sources* sources,
                          Output* out) {
  if (entry.source == Source::Original) {
    if (sources->original == nullptr) {
      out->error = 0;
      return CopyFault::SourceUnread;
    }
    return CopySourceBytes(sources->original, Extent::Stretch,
                           entry.originalOffset, entry.size, out);
  }
  const int written =
      std::snprintf(sources->path, sizeof sources->path, "%s%c%s",
                    sources->root, platform::NativeSeparator(), entry.native);
  if (written < 0 ||
      static_cast<std::size_t>(written) >= sizeof sources->path) {
    out->error = ENAMETOOLONG;
    return CopyFault::SourceUnread;
  }
  // A file that fits the buffer, with a byte to spare that shows whether
  // it grew, is read in one go.
  CopyFault copy = CopyFault::None;
  if (RoomFor(out, entry.size + 1, &copy)) {
    const auto whole = static_cast<std::size_t>(entry.size);
    switch (platform::ReadWholeFile(sources->reader, sources->path,
                                    out->buffer + out->held, whole,
                                    &out->error)) {
      case platform::WholeRead::Read:
        out->held += whole;
        return CopyFault::None;
      case platform::WholeRead::NotOpened:
        return CopyFault::SourceUnread;
      case platform::WholeRead::OtherSize:
        return CopyFault::SourceChanged;
    }
  }
  if (copy != CopyFault::None) return copy;
  const platform::StreamGuard file(
      platform::OpenNativeBytesForReading(sources->path, &out->error));
  if (file == nullptr) return CopyFault::SourceUnread;
  return CopySourceBytes(file.get(), Extent::WholeFile, 0, entry.size, out);
}

// One line per entry, which the console shows in its own encoding, as it
// does the unpacker's; on standard error when the archive itself goes to
// standard output.
void ShowEntry(int index, int count, const PackEntry& entry,
               platform::Channel channel) {
  char shown[EscapedCapacity(PathCapacity)];
  EscapeControlBytes(entry.stored, shown, sizeof shown);
  char line[sizeof shown + 64];
  std::snprintf(line, sizeof line, PackProgressLineFormat, index + 1, count,
                shown);
  if (channel == platform::Channel::Error) {
    platform::WriteConsoleError(line);
  } else {
    platform::WriteConsoleText(line);
  }
}

// Standard output's failures end the run with its own message and status.
void ReportWriteFailure(const char* target, int error) {
  if (target == nullptr) {
    platform::RecordOutputFailure(error);
  } else {
    ReportFailureWithReason(target, CannotWriteText, error);
  }
}

// Everything but the final move. Reports what went wrong.
bool WriteContents(const PackTable* table, Sources* sources,
                   platform::Stream* out, const char* target,
                   const PackOptions& options) {
  const int indexError = WriteIndex(table, out);
  if (indexError != 0) {
    ReportWriteFailure(target, indexError);
    return false;
  }
  const platform::LocalBlockGuard<unsigned char> block(
      static_cast<unsigned char*>(
          platform::ObtainLocalBlock(PackBufferSize + PageBytes)));
  if (block == nullptr) {
    ReportFailure(nullptr, NoMemoryForBufferText);
    return false;
  }
  std::uint64_t totalBytes = 0;
  for (int i = 0; i < table->count; ++i) totalBytes += table->entries[i].size;
  ProgressBar bar(options.progress, totalBytes, table->count);
  // The index went out first, in a write of its own.
  const std::uint64_t indexLength = IndexLengthOf(table);
  Output output{out, PageStart(block.get()), 0, indexLength, 0, 0};
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    const CopyFault copied = WriteEntryBytes(entry, sources, &output);
    bar.AddBytes(entry.size);
    bar.AddEntry();
    if (copied != CopyFault::None || options.verbose) bar.Hide();
    if (options.verbose && copied == CopyFault::None) {
      ShowEntry(i, table->count, entry,
                target == nullptr ? platform::Channel::Error
                                  : platform::Channel::Output);
    }
    switch (copied) {
      case CopyFault::None:
        break;
      case CopyFault::SourceUnread:
        ReportPackEntryFailure(entry, CannotReadBytesText, output.error);
        return false;
      case CopyFault::SourceChanged:
        ReportPackEntryFailure(entry,
                               entry.source == Source::File
                                   ? FileChangedText
                                   : PastOriginalEndText,
                               0);
        return false;
      case CopyFault::WriteFailed:
        ReportWriteFailure(target, output.error);
        return false;
    }
  }
  if (!WriteHeld(&output)) {
    ReportWriteFailure(target, output.error);
    return false;
  }
  return true;
}

// The new file beside the target: removed unless it was put in place.
class Temporary {
 public:
  explicit Temporary(const char* beside)
      : stream_(platform::CreateTemporaryBeside(beside, path_, sizeof path_,
                                                &error_)) {}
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
             const platform::FileIdentity* replacing) {
    int error = 0;
    const bool flushed = platform::FlushToDisk(stream_, &error);
    int closeError = 0;
    const bool closed = platform::CloseStream(stream_, &closeError);
    if (flushed && !closed) error = closeError;
    stream_ = nullptr;
    if (!flushed || !closed) {
      ReportFailureWithReason(shownTarget, CannotWriteText, error);
      return false;
    }
    if (!platform::MoveIntoPlace(path_, target, replacing, &error)) {
      platform::FileIdentity now;
      const bool replaced = replacing != nullptr &&
                            !(platform::IdentifyFile(target, &now) &&
                              platform::SameFile(now, *replacing));
      if (replaced) {
        ReportFailure(shownTarget, TargetReplacedText);
      } else {
        ReportFailure(shownTarget,
                      WithReason(CannotPutInPlaceText, error).c_str());
      }
      return false;
    }
    placed_ = true;
    return true;
  }

 private:
  char path_[platform::NativePathLimit] = {};
  int error_ = 0;
  platform::Stream* stream_;
  const bool created_ = stream_ != nullptr;
  bool placed_ = false;
};

}  // namespace

bool PlaceEntries(PackTable* table) {
  std::uint64_t position = IndexLengthOf(table);
  if (position > ArchiveLimit) {
    ReportPackFault(IndexWhat, PackFault::ArchiveTooLarge);
    return false;
  }
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (entry.size > ArchiveLimit - position) {
      if (entry.source == Source::File) {
        ReportPackFault(entry.native, PackFault::ArchiveTooLarge);
      } else {
        ReportStoredFailure(entry.stored,
                            PackFaultText(PackFault::ArchiveTooLarge));
      }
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
    ReportFailureWithReason(StandardOutputWhat, CannotWriteText, error);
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
  platform::StreamGuard originalStream;
  if (original != nullptr) {
    int error = 0;
    originalStream.reset(platform::OpenNativeBytesForReading(original, &error));
    if (originalStream == nullptr) {
      ReportFailureWithReason(original, CannotOpenArchiveText, error);
      return false;
    }
  }
  const ReaderGuard reader(platform::StartWholeFileReads());
  Sources sources;
  sources.root = root;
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
      ReportPackFault(target, PackFault::NativePathTooLong);
      return false;
    case platform::TargetState::NotRegular:
      ReportFailure(target, TargetNotRegularText);
      return false;
    case platform::TargetState::NotFollowed:
      if (error == 0) {
        ReportFailure(target, TargetNotFollowedText);
      } else {
        ReportFailureWithReason(target, TargetNotFollowedText, error);
      }
      return false;
  }
  Temporary temporary(resolved);
  if (temporary.stream() == nullptr) {
    ReportFailure(target,
                  WithReason(CannotCreateBesideText, temporary.error()).c_str());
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
                                     : &replacing);
  // The empty file made through a link goes again with the job.
  if (!placed && state == platform::TargetState::Created) {
    platform::RemoveNativeFile(resolved);
  }
  return placed;
}
