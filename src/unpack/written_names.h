// The names a run has written files under, where the system takes names
// that differ only in ASCII case for one file: an entry that lands on an
// earlier entry's file is then told, not silently lost.
#pragma once

#include <string>
#include <unordered_map>

class WrittenNames {
 public:
  /// Notes that a file was written under `name` (the tool's path or a
  /// native one, in the system's code page). True when an earlier name
  /// differs from it only in ASCII case, outside double-byte characters:
  /// both are one file here. Always false where the system tells case.
  bool NoteLandsOnEarlier(const char* name);

 private:
  std::unordered_map<std::string, std::string> byFolded_;
};
