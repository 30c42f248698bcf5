// SPDX-License-Identifier: MIT
#include "pack/original_index.h"

#include <cstring>

namespace pack {

// Turns an existing archive's index into the table a repack works on. ReadIndexIntoTable opens the
// archive, walks its index and hands the result to FillPackTable only when the read came back
// complete. FillPackTable appends in archive order, so in an empty table an entry's place is also
// its number in the original.
void FillPackTable(const reader::ReadArchive& archive, PackTable* table) {
  std::memcpy(table->header, archive.header, format::HeaderLength);
  for (const reader::ReadEntry& read : archive.entries) {
    PackEntry* entry = &table->entries[table->count];
    // The extra byte is the terminating zero, which StoredOrder's strcmp needs; storedLength
    // leaves it out, so a 5-byte name copies 6 bytes and records 5.
    std::memcpy(entry->stored, read.stored.c_str(), read.stored.size() + 1);
    entry->storedLength = static_cast<std::uint32_t>(read.stored.size());
    std::memcpy(entry->lead, read.lead, sizeof entry->lead);
    entry->originalOffset = read.offset;
    entry->size = read.size;
    entry->source = Source::Original;
    ++table->count;
  }
}

reader::IndexRead ReadIndexIntoTable(const char* nativePath, PackTable* table,
                                     reader::WalkStop* stop,
                                     std::uint64_t* length) {
  reader::ReadArchive archive;
  reader::IndexRead read = reader::IndexRead::NotOpened;
  if (OpenArchive(nativePath, &archive)) {
    ReadWholeIndex(&archive);
    read = ReadWithReadableNames(archive);
  }
  // Set on failure too, since RepackTables hands the stop to its report of a failed read.
  if (stop != nullptr) *stop = archive.stop;
  if (length != nullptr) *length = archive.length;
  // A table is filled only from an index read whole, as a repack needs it.
  if (read == reader::IndexRead::Read) FillPackTable(archive, table);
  return read;
}

}  // namespace pack
