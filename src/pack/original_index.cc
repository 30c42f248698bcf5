#include "pack/original_index.h"

#include <cstdio>
#include <cstring>

#include "archive/stored_name.h"
#include "common/texts.h"
#include "platform/streams.h"

namespace {

OriginalRead WalkInto(platform::Stream* archive, PackTable* table,
                      OriginalTrouble* trouble) {
  IndexWalk walk;
  StartIndexWalk(&walk, archive);
  std::memcpy(table->header, walk.header, HeaderLength);
  char name[PathCapacity];
  IndexEntry raw{};
  raw.name = name;
  raw.nameCapacity = sizeof name;
  while (NextIndexEntry(&walk, &raw)) {
    if (raw.nameLength > static_cast<std::uint64_t>(ReadableNameLimit)) {
      return OriginalRead::NameTooLong;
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
  trouble->flaw = walk.flaw;
  trouble->offset = walk.stopOffset;
  if (walk.state == WalkState::Complete) return OriginalRead::Read;
  return walk.state == WalkState::TooManyEntries ? OriginalRead::TooManyEntries
                                                 : OriginalRead::Broken;
}

}  // namespace

OriginalRead ReadOriginalIndex(const char* nativePath, PackTable* table,
                               OriginalTrouble* trouble) {
  OriginalTrouble ignored;
  if (trouble == nullptr) trouble = &ignored;
  platform::Stream* archive = platform::OpenNativeBytesForReading(nativePath);
  if (archive == nullptr) return OriginalRead::NotOpened;
  const OriginalRead result = WalkInto(archive, table, trouble);
  platform::CloseStream(archive);
  return result;
}

void ReportOriginalRead(const char* archive, OriginalRead result,
                        const OriginalTrouble& trouble) {
  char text[256];
  switch (result) {
    case OriginalRead::Read:
      return;
    case OriginalRead::NotOpened:
      // Called right after the open failed: its reason is still the last.
      ReportFailureWithReason(archive, CannotOpenArchiveText,
                              platform::LastError());
      return;
    case OriginalRead::Broken:
      std::snprintf(text, sizeof text,
                    BrokenIndexFormat,
                    static_cast<unsigned long long>(trouble.offset),
                    DescribeWalkFlaw(trouble.flaw));
      ReportFailure(archive, text);
      return;
    case OriginalRead::TooManyEntries:
      std::snprintf(text, sizeof text, OriginalTooManyFormat,
                    TableCapacity);
      ReportFailure(archive, text);
      return;
    case OriginalRead::NameTooLong:
      std::snprintf(text, sizeof text,
                    OriginalNameTooLongFormat,
                    ReadableNameLimit);
      ReportFailure(archive, text);
      return;
  }
}
