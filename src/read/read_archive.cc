// SPDX-License-Identifier: MIT
#include "read/read_archive.h"

#include <cstring>
#include <memory>
#include <string>

#include "archive/stored_name.h"

namespace reader {

namespace {

// Room for a stored name: past any path a system takes, so the system's
// own limit is the one that tells.
constexpr std::size_t NameRoom = 64 * 1024;

}  // namespace

bool OpenArchive(const char* nativePath, ReadArchive* archive) {
  archive->stream.reset(platform::OpenNativeBytesForReading(
      nativePath, &archive->stop.openError));
  if (archive->stream == nullptr) {
    archive->read = IndexRead::NotOpened;
    return false;
  }
  archive->length = 0;
  archive->kind = platform::KindOfOpenFile(archive->stream.get(),
                                           &archive->length);
  if (archive->kind != platform::FileKind::Regular) archive->length = 0;
  return true;
}

IndexRead ReadWholeIndexInto(ReadArchive* archive, void* table,
                             NextReadEntry next) {
  format::IndexWalk walk;
  StartIndexWalk(&walk, archive->stream.get());
  std::memcpy(archive->header, walk.header, format::HeaderLength);
  // The walk writes the name and its zero; the rest is never read, so the
  // room is left uncleared and only what names reach is touched.
  std::unique_ptr<char[]> name(new char[NameRoom]);
  format::IndexEntry raw{};
  raw.name = name.get();
  raw.nameCapacity = NameRoom;
  archive->longName = false;
  while (NextIndexEntry(&walk, &raw)) {
    ReadEntry* entry = next(table);
    std::memcpy(entry->lead, raw.lead, sizeof entry->lead);
    entry->offset = raw.offset;
    entry->size = raw.size;
    // Made at its length and moved in: assigned into an empty string, a
    // short name got twice that string's own room, and a heap block half
    // as large again.
    entry->stored = std::string(raw.name);
    entry->storedLength = static_cast<std::uint32_t>(raw.nameLength);
    entry->whole = raw.nameLength < raw.nameCapacity;
    entry->leadsOutside = raw.leadsOutside;
    if (raw.nameLength >
        static_cast<std::uint64_t>(format::ReadableNameLimit)) {
      archive->longName = true;
    }
  }
  // The ranges that follow need no read-ahead, and move faster without.
  platform::DropReadAhead(archive->stream.get());
  archive->stop.fault = walk.fault;
  archive->stop.offset = walk.stopOffset;
  switch (walk.state) {
    case format::WalkState::Complete:
      archive->read = IndexRead::Read;
      break;
    case format::WalkState::TooManyEntries:
      archive->read = IndexRead::TooManyEntries;
      break;
    case format::WalkState::Going:
    case format::WalkState::Broken:
      archive->read = IndexRead::Broken;
      break;
  }
  return archive->read;
}

IndexRead ReadWithReadableNames(const ReadArchive& archive) {
  return archive.longName ? IndexRead::NameTooLong : archive.read;
}

}  // namespace reader
