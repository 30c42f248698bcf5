// Directories a save root could not make, for both back ends: a file below
// one is then told with that directory's own reason, once, rather than
// with the "no such file" its creation meets.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace platform {

class FailedLevels {
 public:
  /// Remembers `name` (a level as it was asked for) and its error, unless a
  /// level above it failed already: that one is the cause.
  void Add(const char* name, int error) {
    if (Above(name) != nullptr) return;
    try {
      levels_.push_back(Level{name, error, false});
    } catch (const std::bad_alloc&) {
      // Unremembered, the file's own failure still tells.
    }
  }
  /// True when `path` lies at or below a failed level.
  bool HasAbove(const char* path) const { return Find(path) >= 0; }
  /// The failed level above `path` with its error; `first` only the first
  /// time that level is asked for. nullptr when there is none.
  const char* Above(const char* path, int* error, bool* first) {
    const int at = Find(path);
    if (at < 0) return nullptr;
    Level& level = levels_[static_cast<std::size_t>(at)];
    *error = level.error;
    *first = !level.told;
    level.told = true;
    return level.name.c_str();
  }

 private:
  struct Level {
    std::string name;
    int error;
    bool told;
  };
  const Level* Above(const char* path) const {
    const int at = Find(path);
    return at < 0 ? nullptr : &levels_[static_cast<std::size_t>(at)];
  }
  // Separators are '/' or '\\'; a level may end in one.
  int Find(const char* path) const {
    const std::size_t length = std::strlen(path);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const std::string& name = levels_[i].name;
      const std::size_t size = name.size();
      if (size == 0 || size > length) continue;
      if (std::memcmp(path, name.data(), size) != 0) continue;
      const char last = name[size - 1];
      const char next = path[size];
      if (last == '/' || last == '\\' || next == '/' || next == '\\' ||
          next == 0) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  std::vector<Level> levels_;
};

}  // namespace platform
