#include "unpack/written_names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/save_root.h"
#include "platform/streams.h"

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

char* Folded(const char* name) {
  char* folded = CopyText(name);
  if (folded == nullptr) return nullptr;
  for (char* cursor = folded; *cursor != 0; ++cursor) {
    const auto byte = static_cast<unsigned char>(*cursor);
    if (platform::IsLeadByte(byte) && cursor[1] != 0) {
      ++cursor;  // a trail byte is no letter
    } else if (byte >= 'A' && byte <= 'Z') {
      *cursor = static_cast<char>(byte + ('a' - 'A'));
    }
  }
  return folded;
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
    std::free(slots_[i].folded);
    std::free(slots_[i].name);
  }
  std::free(slots_);
}

bool WrittenNames::NoteLandsOnEarlier(const char* name) {
  if (!platform::NamesIgnoreCase()) return false;
  if (2 * (used_ + 1) > capacity_) {
    const std::size_t capacity = capacity_ == 0 ? 64 : 2 * capacity_;
    auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (slots == nullptr) return false;
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].folded == nullptr) continue;
      std::size_t at = Hash(slots_[i].folded) & (capacity - 1);
      while (slots[at].folded != nullptr) at = (at + 1) & (capacity - 1);
      slots[at] = slots_[i];
    }
    std::free(slots_);
    slots_ = slots;
    capacity_ = capacity;
  }
  char* folded = Folded(name);
  if (folded == nullptr) return false;
  std::size_t at = Hash(folded) & (capacity_ - 1);
  while (slots_[at].folded != nullptr &&
         std::strcmp(slots_[at].folded, folded) != 0) {
    at = (at + 1) & (capacity_ - 1);
  }
  Slot& slot = slots_[at];
  if (slot.folded == nullptr) {
    slot.name = CopyText(name);
    if (slot.name == nullptr) {
      std::free(folded);
      return false;
    }
    slot.folded = folded;
    ++used_;
    return false;
  }
  std::free(folded);
  if (std::strcmp(slot.name, name) == 0) return false;
  char* latest = CopyText(name);
  if (latest != nullptr) {
    std::free(slot.name);
    slot.name = latest;
  }
  return true;
}
