// SPDX-License-Identifier: MIT
#include "pack/original_index.h"

#include <cstdio>
#include <cstring>

#include "archive/index_report.h"
#include "archive/stored_name.h"
#include "common/texts.h"
#include "platform/streams.h"

namespace {

IndexRead WalkInto(platform::Stream* archive, PackTable* table,
                      WalkStop* stop) {
  IndexWalk walk;
  StartIndexWalk(&walk, archive);
  std::memcpy(table->header, walk.header, HeaderLength);
  char name[PathCapacity];
  IndexEntry raw{};
  raw.name = name;
  raw.nameCapacity = sizeof name;
  while (NextIndexEntry(&walk, &raw)) {
    if (raw.nameLength > static_cast<std::uint64_t>(ReadableNameLimit)) {
      return IndexRead::NameTooLong;
    }
    PackEntry* entry = &table->entries[walk.count - 1];
    std::memcpy(entry->stored, name,
                static_cast<std::size_t>(raw.nameLength + 1));
    entry->storedLength = static_cast<std::uint32_t>(raw.nameLength);
    std::memcpy(entry->lead, raw.lead, sizeof entry->lead);
    entry->originalOffset = raw.offset;
    entry->size = raw.size;
    entry->source = Source::Original;
    table->count = walk.count;
  }
  stop->fault = walk.fault;
  stop->offset = walk.stopOffset;
  if (walk.state == WalkState::Complete) return IndexRead::Read;
  return walk.state == WalkState::TooManyEntries ? IndexRead::TooManyEntries
                                                 : IndexRead::Broken;
}

}  // namespace

IndexRead ReadIndexIntoTable(const char* nativePath, PackTable* table,
                               WalkStop* stop) {
  WalkStop ignored;
  if (stop == nullptr) stop = &ignored;
  platform::Stream* archive =
      platform::OpenNativeBytesForReading(nativePath, &stop->openError);
  if (archive == nullptr) return IndexRead::NotOpened;
  const IndexRead result = WalkInto(archive, table, stop);
  platform::CloseStream(archive);
  return result;
}
