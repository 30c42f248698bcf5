// SPDX-License-Identifier: MIT
#include "unpack/written_names.h"

#include <cstdlib>
#include <cstring>

#include "platform/path_hash.h"

namespace unpack {

// Plain memory and no exceptions: the dialogue's program uses no part of
// the C++ runtime library. Only the slots take memory for the run: a slot's key
// is made again when a hash meets it, which is seldom.
WrittenNames::~WrittenNames() { std::free(slots_); }

char* WrittenNames::KeyOf(const char* name, char* own,
                           std::size_t ownSize) const {
  const std::size_t room = platform::NameKeyRoom(std::strlen(name));
  auto* key = room <= ownSize ? own : static_cast<char*>(std::malloc(room));
  if (key != nullptr && !platform::NameKey(name, form_, key, room)) {
    if (key != own) std::free(key);
    return nullptr;
  }
  return key;
}

const char* WrittenNames::NoteLandsOnEarlier(const char* name,
                                             const char* stored) {
  if (4 * (used_ + 1) > 3 * capacity_) {
    std::size_t capacity = capacity_ == 0 ? 64 : 2 * capacity_;
    while (4 * expected_ > 3 * capacity) capacity *= 2;
    // Cleared by writing, not by calloc: fresh pages that are read first
    // are the shared zero page, and the first store to each would then
    // flush the TLB of every processor the writers run on.
    auto* slots = static_cast<Slot*>(std::malloc(capacity * sizeof(Slot)));
    if (slots == nullptr) return nullptr;
    std::memset(static_cast<void*>(slots), 0, capacity * sizeof(Slot));
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].name == nullptr) continue;
      std::size_t at = slots_[i].hash & (capacity - 1);
      while (slots[at].name != nullptr) at = (at + 1) & (capacity - 1);
      slots[at] = slots_[i];
    }
    std::free(slots_);
    slots_ = slots;
    capacity_ = capacity;
  }
  // Most keys fit here: a call to malloc for each cost more than the rest.
  char own[KeyRoom];
  char* key = KeyOf(name, own, sizeof own);
  if (key == nullptr) return nullptr;
  const std::uint32_t hash = platform::PathHash(key, std::strlen(key));
  std::size_t at = hash & (capacity_ - 1);
  bool found = false;
  for (; slots_[at].name != nullptr; at = (at + 1) & (capacity_ - 1)) {
    if (slots_[at].hash != hash) continue;
    char* other = KeyOf(slots_[at].name, nullptr, 0);
    found = other != nullptr && std::strcmp(other, key) == 0;
    std::free(other);
    if (found) break;
  }
  if (key != own) std::free(key);
  Slot& slot = slots_[at];
  const char* earlier =
      found && std::strcmp(slot.stored, stored) != 0 ? slot.name : nullptr;
  if (!found) ++used_;
  slot = Slot{name, stored, hash};
  return earlier;
}

}  // namespace unpack
