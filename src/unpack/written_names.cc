#include "unpack/written_names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Plain memory and no exceptions: arcunpack uses no part of the C++
// runtime library. Without memory a name goes unnoted and its file is
// still written.
namespace {

char* CopyText(const char* text) {
  const std::size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

char* KeyOf(const char* name, platform::NameForm form) {
  const std::size_t room = platform::NameKeyRoom(std::strlen(name));
  auto* key = static_cast<char*>(std::malloc(room));
  if (key != nullptr && !platform::NameKey(name, form, key, room)) {
    std::free(key);
    return nullptr;
  }
  return key;
}

std::size_t Hash(const char* text) {
  std::uint32_t hash = 2166136261u;
  for (const char* cursor = text; *cursor != 0; ++cursor) {
    hash = (hash ^ static_cast<unsigned char>(*cursor)) * 16777619u;
  }
  return hash;
}

}  // namespace

WrittenNames::~WrittenNames() {
  for (std::size_t i = 0; i < capacity_; ++i) {
    std::free(slots_[i].key);
    std::free(slots_[i].name);
    std::free(slots_[i].stored);
  }
  std::free(slots_);
  std::free(earlier_);
}

const char* WrittenNames::NoteLandsOnEarlier(const char* name,
                                             const char* stored) {
  std::free(earlier_);
  earlier_ = nullptr;
  if (2 * (used_ + 1) > capacity_) {
    const std::size_t capacity = capacity_ == 0 ? 64 : 2 * capacity_;
    auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (slots == nullptr) return nullptr;
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].key == nullptr) continue;
      std::size_t at = Hash(slots_[i].key) & (capacity - 1);
      while (slots[at].key != nullptr) at = (at + 1) & (capacity - 1);
      slots[at] = slots_[i];
    }
    std::free(slots_);
    slots_ = slots;
    capacity_ = capacity;
  }
  char* key = KeyOf(name, form_);
  if (key == nullptr) return nullptr;
  std::size_t at = Hash(key) & (capacity_ - 1);
  while (slots_[at].key != nullptr && std::strcmp(slots_[at].key, key) != 0) {
    at = (at + 1) & (capacity_ - 1);
  }
  Slot& slot = slots_[at];
  if (slot.key == nullptr) {
    slot.name = CopyText(name);
    slot.stored = CopyText(stored);
    if (slot.name == nullptr || slot.stored == nullptr) {
      std::free(slot.name);
      std::free(slot.stored);
      slot.name = nullptr;
      slot.stored = nullptr;
      std::free(key);
      return nullptr;
    }
    slot.key = key;
    ++used_;
    return nullptr;
  }
  std::free(key);
  char* latest = CopyText(name);
  char* latestStored = CopyText(stored);
  if (latest == nullptr || latestStored == nullptr) {
    std::free(latest);
    std::free(latestStored);
    return nullptr;
  }
  const bool sameEntryName = std::strcmp(slot.stored, stored) == 0;
  std::free(slot.stored);
  slot.stored = latestStored;
  earlier_ = slot.name;
  slot.name = latest;
  if (!sameEntryName) return earlier_;
  std::free(earlier_);
  earlier_ = nullptr;
  return nullptr;
}
