// SPDX-License-Identifier: MIT
// The directories a save root made this run (or found there as
// directories), so that a layout that goes back and forth between them
// asks the system once for each. Names only: a name says what the run did
// there, not what the name leads to now, so nothing is ever opened on its
// word. Kept as a tree of levels, each a name below its parent's, so that
// a tree thousands of levels deep costs its names once, not a path per
// level. Plain memory, no exceptions: arcunpack runs without the C++
// runtime library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/path_hash.h"

namespace platform {
namespace posix {

class MadeLevels {
 public:
  MadeLevels() = default;
  MadeLevels(const MadeLevels&) = delete;
  MadeLevels& operator=(const MadeLevels&) = delete;
  ~MadeLevels() { Release(); }

  /// True when `path[0, length)` ('/' between levels, any number of them)
  /// was noted as made.
  bool Has(const char* path, std::size_t length) const {
    int node = Root;
    bool any = false;
    for (std::size_t at = 0; at < length;) {
      std::size_t end = Component(path, length, &at);
      if (end == at) break;
      node = Find(node, path + at, end - at);
      if (node < 0) return false;
      any = true;
      at = end;
    }
    return any && nodes_[node].made;
  }

  /// Notes `path` as made; its levels above it are not, unless noted
  /// themselves. Without memory it is not noted, and asked for again.
  void Add(const char* path, std::size_t length) {
    int node = Root;
    for (std::size_t at = 0; at < length;) {
      std::size_t end = Component(path, length, &at);
      if (end == at) break;
      int child = Find(node, path + at, end - at);
      if (child < 0) child = Insert(node, path + at, end - at);
      if (child < 0) return;
      node = child;
      at = end;
    }
    if (node != Root) nodes_[node].made = true;
  }

  /// Forgets every level.
  void Clear() {
    Release();
    nodes_ = nullptr;
    nodeCount_ = nodeCapacity_ = 0;
    names_ = nullptr;
    namesLength_ = namesCapacity_ = 0;
    slots_ = nullptr;
    slotCount_ = 0;
  }

 private:
  static constexpr int Root = -1;
  struct Node {
    int parent;
    std::uint32_t hash;
    std::size_t name;  // offset in names_
    std::size_t length;
    bool made;
  };

  void Release() {
    std::free(nodes_);
    std::free(names_);
    std::free(slots_);
  }

  // Skips separators from *at; returns where the level that starts there
  // ends.
  static std::size_t Component(const char* path, std::size_t length,
                               std::size_t* at) {
    while (*at < length && path[*at] == '/') ++*at;
    std::size_t end = *at;
    while (end < length && path[end] != '/') ++end;
    return end;
  }

  static std::uint32_t Hash(int parent, const char* name, std::size_t length) {
    return PathHash(name, length) ^
           static_cast<std::uint32_t>(parent) * 2654435761u;
  }

  int Find(int parent, const char* name, std::size_t length) const {
    if (slotCount_ == 0) return -1;
    const std::uint32_t hash = Hash(parent, name, length);
    for (std::size_t i = hash & (slotCount_ - 1);; i = (i + 1) & (slotCount_ - 1)) {
      const int at = slots_[i];
      if (at < 0) return -1;
      const Node& node = nodes_[at];
      if (node.hash == hash && node.parent == parent && node.length == length &&
          std::memcmp(names_ + node.name, name, length) == 0) {
        return at;
      }
    }
  }

  // Keeps the table at most half full, so that a probe ends soon.
  bool Grow() {
    const std::size_t count = slotCount_ == 0 ? 64 : 2 * slotCount_;
    int* slots = static_cast<int*>(std::malloc(sizeof(int) * count));
    if (slots == nullptr) return false;
    for (std::size_t i = 0; i < count; ++i) slots[i] = -1;
    for (int n = 0; n < nodeCount_; ++n) {
      std::size_t i = nodes_[n].hash & (count - 1);
      while (slots[i] >= 0) i = (i + 1) & (count - 1);
      slots[i] = n;
    }
    std::free(slots_);
    slots_ = slots;
    slotCount_ = count;
    return true;
  }

  int Insert(int parent, const char* name, std::size_t length) {
    if (2 * static_cast<std::size_t>(nodeCount_ + 1) > slotCount_ && !Grow()) {
      return -1;
    }
    if (nodeCount_ == nodeCapacity_) {
      const int capacity = nodeCapacity_ == 0 ? 32 : 2 * nodeCapacity_;
      void* grown = std::realloc(nodes_, sizeof(Node) * static_cast<std::size_t>(capacity));
      if (grown == nullptr) return -1;
      nodes_ = static_cast<Node*>(grown);
      nodeCapacity_ = capacity;
    }
    if (namesLength_ + length > namesCapacity_) {
      std::size_t capacity = namesCapacity_ == 0 ? 1024 : 2 * namesCapacity_;
      while (capacity < namesLength_ + length) capacity *= 2;
      void* grown = std::realloc(names_, capacity);
      if (grown == nullptr) return -1;
      names_ = static_cast<char*>(grown);
      namesCapacity_ = capacity;
    }
    std::memcpy(names_ + namesLength_, name, length);
    const std::uint32_t hash = Hash(parent, name, length);
    nodes_[nodeCount_] = Node{parent, hash, namesLength_, length, false};
    namesLength_ += length;
    std::size_t i = hash & (slotCount_ - 1);
    while (slots_[i] >= 0) i = (i + 1) & (slotCount_ - 1);
    slots_[i] = nodeCount_;
    return nodeCount_++;
  }

  Node* nodes_ = nullptr;
  int nodeCount_ = 0;
  int nodeCapacity_ = 0;
  char* names_ = nullptr;
  std::size_t namesLength_ = 0;
  std::size_t namesCapacity_ = 0;
  int* slots_ = nullptr;  // node indices, -1 empty; a power of two of them
  std::size_t slotCount_ = 0;
};

}  // namespace posix
}  // namespace platform
