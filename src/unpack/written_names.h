// SPDX-License-Identifier: MIT
// The names a run has written files under: an entry that lands on an
// earlier entry's file, by the system's own rule for when two names are
// one file, is then told, not silently lost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/name_key.h"

namespace unpack {

class WrittenNames {
 public:
  /// Names are given in `form` (the tool's paths, or native ones).
  /// `expected`: how many names the run may give, so that the table is
  /// made once at its size instead of grown through every smaller one.
  explicit WrittenNames(platform::NameForm form, std::size_t expected = 0)
      : form_(form), expected_(expected) {}
  WrittenNames(const WrittenNames&) = delete;
  WrittenNames& operator=(const WrittenNames&) = delete;
  ~WrittenNames();

  /// Notes that a file was written under `name` for the entry stored as
  /// `stored`; both stay as they are while this object lives, which keeps
  /// them and no copy. When an earlier name written in this run names the
  /// same file here, that name; nullptr otherwise, also where the earlier
  /// entry's stored name is `stored` itself: the archive names the file
  /// twice, and the later entry wins, as it says. Without memory a name
  /// goes unnoted.
  const char* NoteLandsOnEarlier(const char* name, const char* stored);

 private:
  struct Slot {
    const char* name;    ///< as last written; nullptr: free
    const char* stored;  ///< the stored name it was written for
    std::uint32_t hash;  ///< of the name's key
  };
  /// The key of `name` in `own` where it fits `ownSize`, else in memory
  /// of its own; nullptr when none is had.
  char* KeyOf(const char* name, char* own, std::size_t ownSize) const;
  static constexpr std::size_t KeyRoom = 1024;
  platform::NameForm form_;
  Slot* slots_ = nullptr;  ///< open addressing, kept under three quarters full
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t expected_;
};

}  // namespace unpack
