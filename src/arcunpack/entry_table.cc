// SPDX-License-Identifier: MIT
#include "arcunpack/entry_table.h"

#include "common/alert.h"
#include "platform/memory.h"

namespace arcunpack {

// Fills and empties the table's path buffers, with a null path marking a slot that holds none.
bool PrepareEntryTable(EntryTable* table) {
  // Runs over the whole table first, because a failed allocation below releases every slot,
  // including those not yet reached.
  for (ArchiveEntry& entry : table->entries) {
    entry.offset = 0;
    entry.end = 0;
    entry.path = nullptr;
  }
  for (ArchiveEntry& entry : table->entries) {
    entry.path = static_cast<char*>(platform::ObtainLocalBlock(PathCapacity));
    if (entry.path == nullptr) {
      ReleaseEntryTable(table);
      common::ShowAlert(common::MemoryFailedText, common::ErrorCaption);
      return false;
    }
  }
  return true;
}

void ReleaseEntryTable(EntryTable* table) {
  for (ArchiveEntry& entry : table->entries) {
    platform::ReleaseLocalBlock(entry.path);
    // Keeps a repeated release from giving the same block back twice.
    entry.path = nullptr;
  }
}

}  // namespace arcunpack
