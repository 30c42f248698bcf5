// SPDX-License-Identifier: MIT
#include "archive/index_walk.h"

#include "archive/field_decoding.h"
#include "archive/stored_name.h"

namespace format {

namespace {

bool Stop(IndexWalk* walk, WalkState state, WalkFault fault,
          std::uint64_t offset) {
  walk->state = state;
  walk->fault = fault;
  walk->stopOffset = offset;
  return false;
}

// Reads `count` bytes one at a time, as the fields and names are read, so
// that a file ending inside them is met at its very byte; false when the
// file ends first. `position` counts what was read.
bool ReadRaw(platform::Stream* archive, unsigned char* bytes, int count,
             std::uint64_t* position) {
  for (int i = 0; i < count; ++i) {
    const int byte = platform::ReadByte(archive);
    if (byte < 0) return false;
    bytes[i] = static_cast<unsigned char>(byte);
    ++*position;
  }
  return true;
}

// The name rule: zero bytes before MinNameLength gathered bytes are passed
// over; after that a zero byte, or the end of the file, ends the name. No
// byte is taken past `room`, the bytes left before the index end: a name
// there would be broken anyway, and a file that never ends (a device of
// zeros) must not keep the walk going.
bool GatherName(IndexWalk* walk, std::uint64_t nameStart, IndexEntry* entry,
                std::uint64_t* position) {
  const std::uint64_t room =
      walk->indexEnd > nameStart ? walk->indexEnd - nameStart : 0;
  const std::uint64_t kept = entry->nameCapacity - 1;
  DotDotScan scan;
  entry->nameLength = 0;
  for (std::uint64_t taken = 1;; ++taken) {
    const int byte = platform::ReadByte(walk->archive);
    if (byte >= 0 && taken > room) {
      return Stop(walk, WalkState::Broken, WalkFault::PassesIndexEnd,
                  nameStart + taken - 1);
    }
    if (byte <= 0) {
      if (entry->nameLength >= MinNameLength) {
        *position = nameStart + (byte < 0 ? taken - 1 : taken);
        break;
      }
      if (byte < 0) {
        return Stop(walk, WalkState::Broken, WalkFault::EndsEarly,
                    nameStart + taken - 1);
      }
      continue;
    }
    if (entry->nameLength < kept) {
      entry->name[entry->nameLength] = static_cast<char>(byte);
    }
    ++entry->nameLength;
    scan.Take(static_cast<unsigned char>(byte));
  }
  entry->name[entry->nameLength < kept ? entry->nameLength : kept] = 0;
  entry->leadsOutside = scan.LeadsOutside();
  return true;
}

}  // namespace

void StartIndexWalk(IndexWalk* walk, platform::Stream* archive) {
  *walk = IndexWalk{};
  walk->archive = archive;
  walk->state = WalkState::Going;
  std::uint64_t position = 0;
  if (!ReadRaw(archive, walk->header, HeaderLength, &position)) {
    Stop(walk, WalkState::Broken, WalkFault::EndsEarly, position);
  }
  walk->stopOffset = position;
}

bool NextIndexEntry(IndexWalk* walk, IndexEntry* entry) {
  if (walk->state != WalkState::Going) return false;
  // Where the last entry ended, or the header.
  std::uint64_t position = walk->stopOffset;
  if (walk->count == TableCapacity) {
    return Stop(walk, WalkState::TooManyEntries, WalkFault::None, position);
  }
  entry->leadLength = LeadLengthOf(walk->count);
  if (!ReadRaw(walk->archive, entry->lead, entry->leadLength, &position)) {
    return Stop(walk, WalkState::Broken, WalkFault::EndsEarly, position);
  }
  // The fields are read as the field decoder reads them; whether they were
  // there at all, only the stream's position tells.
  entry->offset = ReadIndexField(walk->archive, EntryFieldWidth);
  entry->size = ReadIndexField(walk->archive, EntryFieldWidth);
  const std::uint64_t afterFields = platform::CurrentPosition(walk->archive);
  if (afterFields == UINT64_MAX) {
    return Stop(walk, WalkState::Broken, WalkFault::NoPosition, position);
  }
  if (afterFields != position + 2 * EntryFieldWidth) {
    return Stop(walk, WalkState::Broken, WalkFault::EndsEarly, afterFields);
  }
  if (walk->count == 0) walk->indexEnd = entry->offset;
  if (!GatherName(walk, afterFields, entry, &position)) return false;
  if (position > walk->indexEnd) {
    return Stop(walk, WalkState::Broken, WalkFault::PassesIndexEnd, position);
  }
  ++walk->count;
  walk->stopOffset = position;
  if (position == walk->indexEnd) walk->state = WalkState::Complete;
  return true;
}

}  // namespace format
