// SPDX-License-Identifier: MIT
#include "arcunpack/index_reader.h"

#include <cstring>

#include "archive/entry_rule.h"
#include "archive/index_walk.h"
#include "common/alert.h"
#include "platform/path_join.h"
#include "platform/save_path.h"
#include "platform/save_root.h"
#include "platform/streams.h"

namespace arcunpack {

namespace {

enum class IndexOutcome { Complete, Broken, TooManyEntries, PathTooLong };

IndexOutcome FillTable(platform::Stream* archive, const char* savePath,
               EntryTable* table, int* count) {
  char name[PathCapacity];
  format::IndexEntry entry{};
  entry.name = name;
  entry.nameCapacity = sizeof name;
  format::IndexWalk walk;
  StartIndexWalk(&walk, archive);
  // The save path is the same for every entry: looked through once.
  const std::size_t prefix =
      platform::JoinedPrefixLength(savePath, platform::IsLeadByte);
  while (NextIndexEntry(&walk, &entry)) {
    // A name not kept whole cannot fit a path: the walk fails below.
    const bool leadsOutside =
        entry.leadsOutside ||
        (entry.nameLength < PathCapacity && EntryLeadsOutside(entry, savePath, platform::PathsResolveByWindowsRules()));
    ArchiveEntry& slot = table->entries[walk.count - 1];
    if (!leadsOutside) {
      if (entry.nameLength >= PathCapacity ||
          !platform::JoinPathAfter(savePath, prefix, '\\', name, slot.path,
                                   PathCapacity)) {
        return IndexOutcome::PathTooLong;
      }
    } else {
      // After the empty path's zero, so the run can name what it skipped.
      std::memcpy(slot.path + 1, name, PathCapacity - 2);
    }
    slot.offset = entry.offset;
    slot.end = entry.offset + entry.size;  // wraps modulo 2^32, as stored
    *count = walk.count;
  }
  switch (walk.state) {
    case format::WalkState::Complete:
      return IndexOutcome::Complete;
    case format::WalkState::TooManyEntries:
      return IndexOutcome::TooManyEntries;
    case format::WalkState::Going:
    case format::WalkState::Broken:
      break;
  }
  return IndexOutcome::Broken;
}

}  // namespace

bool FileExists(const char* path) {
  platform::Stream* stream = platform::OpenTextForReading(path);
  if (stream == nullptr) return false;
  platform::CloseStream(stream);
  return true;
}

int ReadArchiveIndex(const char* archivePath, const char* savePath,
                     EntryTable* table) {
  return ReadArchiveIndexKeeping(archivePath, savePath, table, nullptr);
}

int ReadArchiveIndexKeeping(const char* archivePath, const char* savePath,
                            EntryTable* table, platform::Stream** kept) {
  if (!FileExists(archivePath)) {
    common::ShowAlert(common::FileNotFoundText, common::ArchiveErrorCaption);
    return 0;
  }
  platform::Stream* archive = platform::OpenBytesForReading(archivePath);
  if (archive == nullptr) return 0;
  // A pipe or a device would hang the run or feed it endless bytes, and a
  // directory reads as nothing: none of them is an archive.
  std::uint64_t length = 0;
  if (platform::KindOfOpenFile(archive, &length) != platform::FileKind::Regular) {
    platform::CloseStream(archive);
    common::ShowAlert(common::NotRegularArchiveText,
                      common::ArchiveErrorCaption);
    return 0;
  }
  int count = 0;
  const IndexOutcome walk = FillTable(archive, savePath, table, &count);
  if (walk == IndexOutcome::Complete && kept != nullptr) {
    // The entries are whole ranges from here on: no read-ahead needed.
    platform::DropReadAhead(archive);
    *kept = archive;
  } else {
    platform::CloseStream(archive);
  }
  switch (walk) {
    case IndexOutcome::Complete:
      return count;
    case IndexOutcome::Broken:
      common::ShowAlert(common::BrokenArchiveText, common::ArchiveErrorCaption);
      break;
    case IndexOutcome::TooManyEntries:
      common::ShowAlert(common::TooManyEntriesText,
                        common::ArchiveErrorCaption);
      break;
    case IndexOutcome::PathTooLong:
      common::ShowAlert(common::PathTooLongText, common::ArchiveErrorCaption);
      break;
  }
  return 0;
}

}  // namespace arcunpack
