// The names a run has written files under, where the system takes names
// that differ only in ASCII case for one file: an entry that lands on an
// earlier entry's file is then told, not silently lost.
#pragma once

#include <cstddef>

class WrittenNames {
 public:
  WrittenNames() = default;
  WrittenNames(const WrittenNames&) = delete;
  WrittenNames& operator=(const WrittenNames&) = delete;
  ~WrittenNames();

  /// Notes that a file was written under `name` (the tool's path or a
  /// native one, in the system's code page). True when an earlier name
  /// differs from it only in ASCII case, outside double-byte characters:
  /// both are one file here. Always false where the system tells case.
  bool NoteLandsOnEarlier(const char* name);

 private:
  struct Slot {
    char* folded;  ///< nullptr: free
    char* name;    ///< as last written
  };
  Slot* slots_ = nullptr;  ///< open addressing, kept under half full
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};
