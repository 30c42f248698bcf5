// SPDX-License-Identifier: MIT
#include "pack/name_clash.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/name_keys.h"
#include "platform/name_key.h"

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

// Every name's key in one block, found by views of it: two allocations a
// name, for its key and its node, cost more than the keys themselves.
class StoredKeys {
 public:
  explicit StoredKeys(int count) { spans_.reserve(static_cast<std::size_t>(count)); }

  // A stored name that has no key (none does: the room is enough) gets the
  // empty key, and so clashes with every other such name, so that none
  // unpacks over another unseen.
  void Add(const char* stored) {
    char key[platform::NameKeyRoom(format::StoredNameRoom)];
    const std::size_t start = block_.size();
    if (platform::StoredNameKey(stored, key, sizeof key)) block_ += key;
    spans_.push_back({start, block_.size() - start});
  }

  // Valid once every key is added.
  std::string_view operator[](int k) const {
    const Span& span = spans_[static_cast<std::size_t>(k)];
    return std::string_view(block_).substr(span.start, span.length);
  }

 private:
  struct Span {
    std::size_t start;
    std::size_t length;
  };
  std::string block_;
  std::vector<Span> spans_;
};

}  // namespace

void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes) {
  StoredKeys keys(before + count);
  for (int k = 0; k < before; ++k) keys.Add(table->entries[k].stored);
  for (int i = 0; i < count; ++i) keys.Add(order[i]->stored);
  // The first table entry under each key, and the first kept name.
  std::unordered_map<std::string_view, const PackEntry*> inTable;
  inTable.reserve(static_cast<std::size_t>(before));
  for (int k = 0; k < before; ++k) inTable.emplace(keys[k], &table->entries[k]);
  std::unordered_map<std::string_view, const PackEntry*> kept;
  kept.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string_view key = keys[before + i];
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
