// SPDX-License-Identifier: MIT
// Shows the control bytes of a name in a form that cannot move a terminal's
// cursor, retitle it or forge a line.
#pragma once

#include <cstddef>

namespace common {

/// Room for the escaped form of `length` bytes and its zero: every byte may
/// become four.
constexpr std::size_t EscapedCapacity(std::size_t length) {
  return 4 * length + 1;
}

/// Copies `text` into `out` (room for `capacity` bytes, `capacity` > 0),
/// zero-ended, with every byte below 0x20 and the byte 0x7F written as
/// "\xHH" in lower-case hex; all other bytes pass unchanged. Such bytes are
/// never the second byte of a code page 932 or UTF-8 character, so a
/// character is never split. Stops before an escape that would not fit.
/// Returns the length written.
std::size_t EscapeControlBytes(const char* text, char* out,
                               std::size_t capacity);

/// What else an escaped text shows as "\xHH", or doubles.
struct EscapeRules {
  /// A backslash is doubled: where escapes may stand, a backslash must be
  /// told apart from the start of one, so that a line reads back to one
  /// name.
  bool backslashes = false;
  /// Bytes from 0x80 up are escaped too, for a locale that shows ASCII
  /// alone.
  bool highBytes = false;
  /// Begins a double-byte character whose second byte passes as it is;
  /// nullptr where the text has none.
  bool (*isLeadByte)(unsigned char byte) = nullptr;
};

/// EscapeControlBytes under `rules`.
std::size_t EscapeText(const char* text, char* out, std::size_t capacity,
                       const EscapeRules& rules);

}  // namespace common
