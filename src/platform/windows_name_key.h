// SPDX-License-Identifier: MIT
// Windows's rule for when two names are one file, for both back ends: the
// Win32 one keys its own names by it, and the POSIX one keys stored names
// by it for what is packed and tested here to unpack apart on Windows.
// Each back end decodes the characters; this part knows only the rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// The upper case that Windows compares a letter by: every case pair of
/// what code page 932 decodes to (ASCII, fullwidth Latin, Greek, Cyrillic,
/// the small Roman numerals) and Latin-1's. Anything else is itself.
std::uint32_t WindowsUpperCase(std::uint32_t character);

/// Builds a key from a name's characters, one at a time, as Windows
/// resolves a path: '/' and '\' cut levels, runs of them count once, and
/// "." levels go; a level that a separator follows loses one trailing dot
/// ("a.." is "a."), and the last level, where no separator follows, every
/// trailing dot and blank (and goes when nothing else is left). The key is
/// UTF-8, levels joined by '/'.
class WindowsKeyWriter {
 public:
  WindowsKeyWriter(char* key, std::size_t capacity)
      : key_(key), capacity_(capacity) {}
  /// One character, folded already.
  void Add(std::uint32_t character);
  /// A byte that decodes to no character: it stays apart from every
  /// character and every other byte.
  void AddUndecoded(unsigned char byte);
  /// Ends the key; false when it did not fit.
  bool Finish();

 private:
  void EndLevel(bool last);
  void Put(std::uint32_t character);
  char* key_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  std::size_t levelStart_ = 0;  // where the open level's bytes begin
  std::size_t keepEnd_ = 0;     // past its last byte that is no dot or blank
  bool inLevel_ = false;
  bool fits_ = true;
};

}  // namespace platform
