// SPDX-License-Identifier: MIT
#include "pack/name_clash.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "common/name_keys.h"

namespace pack {

bool StoredOrder(const PackEntry* a, const PackEntry* b) {
  // A plain byte order of whole names would not keep a directory's files
  // together.
  const int directory = std::memcmp(
      a->stored, b->stored, std::min(a->directoryLength, b->directoryLength));
  if (directory != 0) return directory < 0;
  if (a->directoryLength != b->directoryLength) {
    return a->directoryLength < b->directoryLength;
  }
  return std::strcmp(a->stored + a->directoryLength,
                     b->stored + b->directoryLength) < 0;
}

bool SameStored(const PackEntry& a, const PackEntry& b) {
  return a.storedLength == b.storedLength &&
         std::memcmp(a.stored, b.stored, a.storedLength) == 0;
}

std::string NativeKey(const char* native) {
  std::string key;
  return common::NativeKeyOf(native, &key) ? key : native;
}

namespace {

// A stored name that has no key (none does: the room is enough) clashes
// with every other such name, so that none unpacks over another unseen.
std::string StoredKey(const char* stored) {
  std::string key;
  return common::StoredKeyOf(stored, &key) ? key : "";
}

}  // namespace

void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes) {
  // The first table entry under each key, and the first kept name.
  std::unordered_map<std::string, const PackEntry*> inTable;
  for (int k = 0; k < before; ++k) {
    inTable.emplace(StoredKey(table->entries[k].stored), &table->entries[k]);
  }
  std::unordered_map<std::string, const PackEntry*> kept;
  for (int i = 0; i < count; ++i) {
    const std::string key = StoredKey(order[i]->stored);
    const auto name = kept.find(key);
    const auto entry = inTable.find(key);
    if (name != kept.end()) {
      clashes[i] = name->second;
    } else if (entry != inTable.end()) {
      clashes[i] = entry->second;
    } else {
      clashes[i] = nullptr;
      kept.emplace(key, order[i]);
    }
  }
}

}  // namespace pack
