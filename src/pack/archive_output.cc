#include "pack/archive_output.h"

#include <cstdio>
#include <cstring>

#include "common/texts.h"

namespace {

std::uint64_t IndexLength(const PackTable* table) {
  std::uint64_t length = HeaderLength;
  for (int i = 0; i < table->count; ++i) {
    length += static_cast<std::uint64_t>(LeadLengthOf(i)) +
              2 * EntryFieldWidth + table->entries[i].storedLength + 1;
  }
  return length;
}

// What to call an entry in a report: its file, or its stored name.
const char* NameOf(const PackEntry& entry) {
  return entry.source == Source::File ? entry.native : entry.stored;
}

bool WriteAll(platform::NativeFile* out, const void* bytes, std::size_t count) {
  return platform::WriteNative(out, bytes, count) == count;
}

bool WriteField(platform::NativeFile* out, std::uint32_t value) {
  unsigned char field[EntryFieldWidth];
  for (int i = 0; i < EntryFieldWidth; ++i) {
    field[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
  }
  return WriteAll(out, field, sizeof field);
}

bool WriteIndex(const PackTable* table, platform::NativeFile* out) {
  if (!WriteAll(out, table->header, HeaderLength)) return false;
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (!WriteAll(out, entry.lead, static_cast<std::size_t>(LeadLengthOf(i))) ||
        !WriteField(out, entry.placed) ||
        !WriteField(out, static_cast<std::uint32_t>(entry.size)) ||
        !WriteAll(out, entry.stored, entry.storedLength + 1)) {
      return false;
    }
  }
  return true;
}

enum class Copy { Done, SourceMissing, SourceChanged, WriteFailed };

// Exactly `size` bytes, and for a file, no byte more: a file that changed
// since it was measured would leave the index wrong.
Copy CopyBytes(platform::NativeFile* from, bool wholeFile, std::uint64_t size,
               platform::NativeFile* out, unsigned char* buffer) {
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t chunk =
        left < PackBufferSize ? static_cast<std::size_t>(left) : PackBufferSize;
    if (platform::ReadNative(from, buffer, chunk) != chunk) {
      return Copy::SourceChanged;
    }
    if (!WriteAll(out, buffer, chunk)) return Copy::WriteFailed;
    left -= chunk;
  }
  unsigned char more = 0;
  if (wholeFile && platform::ReadNative(from, &more, 1) != 0) {
    return Copy::SourceChanged;
  }
  return Copy::Done;
}

struct Sources {
  const char* root;
  platform::NativeFile* original;
  char path[platform::NativePathLimit];
};

Copy CopyEntry(const PackEntry& entry, Sources* sources,
               platform::NativeFile* out, unsigned char* buffer) {
  if (entry.source == Source::Original) {
    if (sources->original == nullptr ||
        !platform::SeekNative(sources->original, entry.originalOffset)) {
      return Copy::SourceMissing;
    }
    return CopyBytes(sources->original, false, entry.size, out, buffer);
  }
  const int written =
      std::snprintf(sources->path, sizeof sources->path, "%s%c%s",
                    sources->root, platform::NativeSeparator(), entry.native);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof sources->path) {
    return Copy::SourceMissing;
  }
  platform::NativeFile* file = platform::OpenNativeForReading(sources->path);
  if (file == nullptr) return Copy::SourceMissing;
  const Copy copy = CopyBytes(file, true, entry.size, out, buffer);
  platform::CloseNative(file);
  return copy;
}

void ShowProgress(int index, int count, const PackEntry& entry) {
  char line[PathCapacity + 64];
  std::snprintf(line, sizeof line, PackProgressLineFormat, index + 1, count,
                entry.stored);
  platform::WriteConsoleText(line);
}

// Everything but the final move. Reports what went wrong.
bool WriteContents(const PackTable* table, Sources* sources,
                   platform::NativeFile* out, const char* target,
                   bool progress) {
  if (!WriteIndex(table, out)) {
    ReportFailure(target, CannotWriteText);
    return false;
  }
  auto* buffer =
      static_cast<unsigned char*>(platform::ObtainLocalBlock(PackBufferSize));
  if (buffer == nullptr) {
    ReportFailure(nullptr, NoMemoryForBufferText);
    return false;
  }
  bool written = true;
  for (int i = 0; written && i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (progress) ShowProgress(i, table->count, entry);
    switch (CopyEntry(entry, sources, out, buffer)) {
      case Copy::Done:
        break;
      case Copy::SourceMissing:
        ReportFailure(NameOf(entry), CannotReadBytesText);
        written = false;
        break;
      case Copy::SourceChanged:
        ReportFailure(NameOf(entry),
                      entry.source == Source::File
                          ? FileChangedText
                          : PastOriginalEndText);
        written = false;
        break;
      case Copy::WriteFailed:
        ReportFailure(target, CannotWriteText);
        written = false;
        break;
    }
  }
  platform::ReleaseLocalBlock(buffer);
  return written;
}

}  // namespace

bool PlaceEntries(PackTable* table) {
  std::uint64_t position = IndexLength(table);
  if (position > ArchiveLimit) {
    ReportRefusal(IndexWhat, Refusal::ArchiveTooLarge);
    return false;
  }
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (entry.size > ArchiveLimit - position) {
      ReportRefusal(NameOf(entry), Refusal::ArchiveTooLarge);
      return false;
    }
    entry.placed = static_cast<std::uint32_t>(position);
    position += entry.size;
  }
  return true;
}

bool WriteArchive(const PackTable* table, const char* root,
                  const char* original, const char* target, bool progress) {
  Sources sources;
  sources.root = root;
  sources.original = nullptr;
  if (original != nullptr) {
    sources.original = platform::OpenNativeForReading(original);
    if (sources.original == nullptr) {
      ReportFailure(original, CannotOpenArchiveText);
      return false;
    }
  }
  char temporary[platform::NativePathLimit];
  platform::NativeFile* out =
      platform::CreateTemporaryBeside(target, temporary, sizeof temporary);
  if (out == nullptr) {
    ReportFailure(target, CannotCreateBesideText);
    if (sources.original != nullptr) platform::CloseNative(sources.original);
    return false;
  }
  bool written = WriteContents(table, &sources, out, target, progress);
  if (sources.original != nullptr) platform::CloseNative(sources.original);
  if (!platform::CloseNative(out) && written) {
    ReportFailure(target, CannotWriteText);
    written = false;
  }
  if (written && !platform::MoveIntoPlace(temporary, target)) {
    ReportFailure(target, CannotPutInPlaceText);
    written = false;
  }
  if (!written) platform::RemoveNativeFile(temporary);
  return written;
}
