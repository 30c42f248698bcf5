#include "pack/archive_output.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/index_encoder.h"
#include "archive/shown_name.h"
#include "common/progress_bar.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/guards.h"

namespace {

std::uint64_t IndexLengthOf(const PackTable* table) {
  std::uint64_t nameBytes = 0;
  for (int i = 0; i < table->count; ++i) {
    nameBytes += table->entries[i].storedLength;
  }
  return IndexLength(table->count, nameBytes);
}

// Reports a failure of `entry`, under its file's name or its stored name.
void ReportPackEntryFailure(const PackEntry& entry, const char* text) {
  if (entry.source == Source::File) {
    ReportFailure(entry.native, text);
  } else {
    ReportStoredFailure(entry.stored, text);
  }
}

bool WriteAll(platform::Stream* out, const void* bytes, std::size_t count) {
  return platform::WriteBytes(out, bytes, count) == count;
}

// The header and the index in one write.
bool WriteIndex(const PackTable* table, platform::Stream* out) {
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

enum class CopyFault { None, SourceMissing, SourceChanged, WriteFailed };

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
};

bool WriteHeld(Output* out) {
  const std::size_t held = out->held;
  out->held = 0;
  if (held == 0) return true;
  if (!WriteAll(out->stream, out->buffer, held)) return false;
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

// Exactly `size` bytes, and of a whole file no byte more: a file that
// changed since it was measured would leave the index wrong.
CopyFault CopySourceBytes(platform::Stream* from, Extent extent,
                          std::uint64_t size, Output* out) {
  CopyFault copy = CopyFault::None;
  if (extent == Extent::Stretch && RoomFor(out, size, &copy)) {
    const auto whole = static_cast<std::size_t>(size);
    if (platform::ReadBytes(from, out->buffer + out->held, whole) != whole) {
      return CopyFault::SourceChanged;
    }
    out->held += whole;
    return CopyFault::None;
  }
  if (copy != CopyFault::None) return copy;
  if (!WriteHeld(out)) return CopyFault::WriteFailed;
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t chunk =
        left < PackBufferSize ? static_cast<std::size_t>(left) : PackBufferSize;
    if (platform::ReadBytes(from, out->buffer, chunk) != chunk) {
      return CopyFault::SourceChanged;
    }
    out->held = chunk;
    if (!WriteHeld(out)) return CopyFault::WriteFailed;
    left -= chunk;
  }
  unsigned char more = 0;
  if (extent == Extent::WholeFile &&
      platform::ReadBytes(from, &more, 1) != 0) {
    return CopyFault::SourceChanged;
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
    if (sources->original == nullptr ||
        !platform::SeekTo(sources->original, entry.originalOffset)) {
      return CopyFault::SourceMissing;
    }
    return CopySourceBytes(sources->original, Extent::Stretch, entry.size, out);
  }
  const int written =
      std::snprintf(sources->path, sizeof sources->path, "%s%c%s",
                    sources->root, platform::NativeSeparator(), entry.native);
  if (written < 0 ||
      static_cast<std::size_t>(written) >= sizeof sources->path) {
    return CopyFault::SourceMissing;
  }
  // A file that fits the buffer, with a byte to spare that shows whether
  // it grew, is read in one go.
  CopyFault copy = CopyFault::None;
  if (RoomFor(out, entry.size + 1, &copy)) {
    const auto whole = static_cast<std::size_t>(entry.size);
    switch (platform::ReadWholeFile(sources->reader, sources->path,
                                    out->buffer + out->held, whole)) {
      case platform::WholeRead::Read:
        out->held += whole;
        return CopyFault::None;
      case platform::WholeRead::NotOpened:
        return CopyFault::SourceMissing;
      case platform::WholeRead::OtherSize:
        return CopyFault::SourceChanged;
    }
  }
  if (copy != CopyFault::None) return copy;
  const platform::StreamGuard file(
      platform::OpenNativeBytesForReading(sources->path));
  if (file == nullptr) return CopyFault::SourceMissing;
  return CopySourceBytes(file.get(), Extent::WholeFile, entry.size, out);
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
void ReportWriteFailure(const char* target) {
  if (target == nullptr) {
    platform::RecordOutputFailure();
  } else {
    ReportFailure(target, CannotWriteText);
  }
}

// Everything but the final move. Reports what went wrong.
bool WriteContents(const PackTable* table, Sources* sources,
                   platform::Stream* out, const char* target,
                   const PackOptions& options) {
  if (!WriteIndex(table, out)) {
    ReportWriteFailure(target);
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
  Output output{out, PageStart(block.get()), 0, indexLength, 0};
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
      case CopyFault::SourceMissing:
        ReportPackEntryFailure(entry, CannotReadBytesText);
        return false;
      case CopyFault::SourceChanged:
        ReportPackEntryFailure(entry, entry.source == Source::File
                                      ? FileChangedText
                                      : PastOriginalEndText);
        return false;
      case CopyFault::WriteFailed:
        ReportWriteFailure(target);
        return false;
    }
  }
  if (!WriteHeld(&output)) {
    ReportWriteFailure(target);
    return false;
  }
  return true;
}

// The new file beside the target: removed unless it was put in place.
class Temporary {
 public:
  explicit Temporary(const char* beside)
      : stream_(platform::CreateTemporaryBeside(beside, path_, sizeof path_)) {}
  ~Temporary() {
    if (stream_ != nullptr) platform::CloseStream(stream_);
    if (created_ && !placed_) platform::RemoveNativeFile(path_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  platform::Stream* stream() const { return stream_; }
  /// Flushes the bytes to the disk, closes the file and puts it in place of
  /// `target`; false, with the file still to be removed, on any failure.
  bool Place(const char* target, const char* shownTarget,
             const platform::FileIdentity* replacing) {
    const bool flushed = platform::FlushToDisk(stream_);
    const bool closed = platform::CloseStream(stream_);
    stream_ = nullptr;
    if (!flushed || !closed) {
      ReportFailure(shownTarget, CannotWriteText);
      return false;
    }
    if (!platform::MoveIntoPlace(path_, target, replacing)) {
      platform::FileIdentity now;
      const bool replaced = replacing != nullptr &&
                            !(platform::IdentifyFile(target, &now) &&
                              platform::SameFile(now, *replacing));
      ReportFailure(shownTarget,
                    replaced ? TargetReplacedText : CannotPutInPlaceText);
      return false;
    }
    placed_ = true;
    return true;
  }

 private:
  char path_[platform::NativePathLimit] = {};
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
  platform::Stream* out = platform::OpenStandardOutputBytes();
  if (out == nullptr) {
    ReportFailure(StandardOutputWhat, CannotWriteText);
    return false;
  }
  const bool written = WriteContents(table, sources, out, nullptr, options);
  const bool closed = platform::CloseStream(out);
  if (written && !closed) platform::RecordOutputFailure();
  return written && closed;
}

bool WriteArchive(const PackTable* table, const char* root,
                  const char* original, const char* target,
                  const PackOptions& options) {
  platform::StreamGuard originalStream;
  if (original != nullptr) {
    originalStream.reset(platform::OpenNativeBytesForReading(original));
    if (originalStream == nullptr) {
      ReportFailure(original, CannotOpenArchiveText);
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
    ReportFailure(target, CannotCreateBesideText);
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
