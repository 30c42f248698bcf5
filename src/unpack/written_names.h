// The names a run has written files under: an entry that lands on an
// earlier entry's file, by the system's own rule for when two names are
// one file, is then told, not silently lost.
#pragma once

#include <cstddef>

#include "platform/name_key.h"

class WrittenNames {
 public:
  /// Names are given in `form` (the tool's paths, or native ones).
  explicit WrittenNames(platform::NameForm form) : form_(form) {}
  WrittenNames(const WrittenNames&) = delete;
  WrittenNames& operator=(const WrittenNames&) = delete;
  ~WrittenNames();

  /// Notes that a file was written under `name`. When an earlier name
  /// written in this run is another spelling of the same file here, that
  /// name, good until the next call; nullptr otherwise, also for the same
  /// name again. Without memory a name goes unnoted.
  const char* NoteLandsOnEarlier(const char* name);

 private:
  struct Slot {
    char* key;   ///< nullptr: free
    char* name;  ///< as last written
  };
  platform::NameForm form_;
  Slot* slots_ = nullptr;  ///< open addressing, kept under half full
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  char* earlier_ = nullptr;  ///< the name last given back
};
