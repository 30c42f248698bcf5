// SPDX-License-Identifier: MIT
// Directories a save root could not make, for both back ends: a file below
// one is then told with that directory's own reason, once, rather than
// with the "no such file" its creation meets. Plain memory, no exceptions:
// arcunpack runs without the C++ runtime library.
#pragma once

#include <cstdlib>
#include <cstring>

namespace platform {

class FailedLevels {
 public:
  FailedLevels() = default;
  FailedLevels(const FailedLevels&) = delete;
  FailedLevels& operator=(const FailedLevels&) = delete;
  ~FailedLevels() {
    for (int i = 0; i < count_; ++i) std::free(levels_[i].name);
    std::free(levels_);
  }

  /// Remembers `name` (a level as it was asked for) and its error, unless a
  /// level above it failed already: that one is the cause. Without memory
  /// it is not remembered, and the file's own failure tells.
  void Add(const char* name, int error) {
    if (Find(name) >= 0) return;
    if (count_ == capacity_) {
      const int capacity = capacity_ == 0 ? 8 : 2 * capacity_;
      void* grown = std::realloc(levels_, sizeof(Level) * static_cast<std::size_t>(capacity));
      if (grown == nullptr) return;
      levels_ = static_cast<Level*>(grown);
      capacity_ = capacity;
    }
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return;
    std::memcpy(copy, name, length + 1);
    levels_[count_++] = Level{copy, length, error, false};
  }
  /// True when `path` lies at or below a failed level.
  bool HasAbove(const char* path) const { return Find(path) >= 0; }
  /// The failed level above `path` with its error; `first` only the first
  /// time that level is asked for. nullptr when there is none.
  const char* Above(const char* path, int* error, bool* first) {
    const int at = Find(path);
    if (at < 0) return nullptr;
    Level& level = levels_[at];
    *error = level.error;
    *first = !level.told;
    level.told = true;
    return level.name;
  }

 private:
  struct Level {
    char* name;
    std::size_t length;
    int error;
    bool told;
  };
  // Separators are '/' or '\\'; a level may end in one.
  int Find(const char* path) const {
    const std::size_t length = std::strlen(path);
    for (int i = 0; i < count_; ++i) {
      const Level& level = levels_[i];
      if (level.length == 0 || level.length > length) continue;
      if (std::memcmp(path, level.name, level.length) != 0) continue;
      const char last = level.name[level.length - 1];
      const char next = path[level.length];
      if (last == '/' || last == '\\' || next == '/' || next == '\\' ||
          next == 0) {
        return i;
      }
    }
    return -1;
  }
  Level* levels_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

}  // namespace platform
