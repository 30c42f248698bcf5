// SPDX-License-Identifier: MIT
#include "common/control_escape.h"

namespace common {

namespace {

// Copies text into a bounded buffer one character at a time, writing control bytes as hex escapes
// and, as the rules ask, doubling backslashes and escaping high bytes. Each unit is checked for
// room as a whole, so the copy stops before an escape rather than inside it.
bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::size_t EscapeText(const char* text, char* out, std::size_t capacity,
                       const EscapeRules& rules) {
  static const char digits[] = "0123456789abcdef";
  std::size_t length = 0;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // With highBytes set a pair is not kept whole: its two bytes go through the tests below one by
    // one.
    if (rules.isLeadByte != nullptr && rules.isLeadByte(byte) &&
        text[i + 1] != 0 && !rules.highBytes) {
      // Leaves a byte for the closing zero: with capacity 3, length 0 goes on and length 1 stops.
      if (length + 2 >= capacity) break;
      out[length++] = text[i++];
      out[length++] = text[i];
      continue;
    }
    if (rules.backslashes && byte == '\\') {
      if (length + 2 >= capacity) break;
      out[length++] = '\\';
      out[length++] = '\\';
      continue;
    }
    if (!IsControlByte(byte) && !(rules.highBytes && byte >= 0x80)) {
      if (length + 1 >= capacity) break;
      out[length++] = text[i];
      continue;
    }
    if (length + 4 >= capacity) break;
    out[length++] = '\\';
    out[length++] = 'x';
    out[length++] = digits[byte >> 4];
    out[length++] = digits[byte & 0xF];
  }
  out[length] = 0;
  return length;
}

std::size_t EscapeControlBytes(const char* text, char* out,
                               std::size_t capacity) {
  return EscapeText(text, out, capacity, EscapeRules());
}

}  // namespace common
