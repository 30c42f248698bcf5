// SPDX-License-Identifier: MIT
#include "common/name_pattern.h"

namespace common {

namespace {

// Compares names with shell patterns or with literal text, one character of one or two bytes at a
// time. Both matchers step through their texts with the same decoder, where a width of 0 marks the
// end, and share an equality test that holds the two separators equal. The pattern matcher leaves
// bracket classes to a helper and handles '*' by going back to a remembered place, without
// recursion.
struct Character {
  unsigned code;
  int width;  // bytes; 0 at the end
};

Character Take(const char* text, PatternLeadByteTest isLeadByte) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (first == 0) return {0, 0};
  if (isLeadByte != nullptr && isLeadByte(first) && text[1] != 0) {
    // The bytes 0x83 0x5C become 0x835C, so a trail byte cannot equal a separator's code.
    return {first * 256u + static_cast<unsigned char>(text[1]), 2};
  }
  return {first, 1};
}

bool IsSeparator(unsigned code) { return code == '/' || code == '\\'; }

bool Same(unsigned a, unsigned b) {
  return a == b || (IsSeparator(a) && IsSeparator(b));
}

// The class that begins after its '[' at `pattern`: the pattern past its
// ']', with `*hit` telling whether `code` is in it; nullptr when no ']'
// closes it.
const char* MatchClass(const char* pattern, unsigned code,
                       PatternLeadByteTest isLeadByte, bool* hit) {
  bool negated = false;
  if (*pattern == '!' || *pattern == '^') {
    negated = true;
    ++pattern;
  }
  bool found = false;
  bool first = true;
  for (;;) {
    const Character low = Take(pattern, isLeadByte);
    if (low.width == 0) return nullptr;
    // A ']' in first place is a member: "[]a]" holds ']' and 'a'.
    if (low.code == ']' && !first) break;
    first = false;
    pattern += low.width;
    Character high = low;
    // A '-' right before the ']' begins no range, so "[a-]" holds 'a' and '-'.
    if (pattern[0] == '-' && pattern[1] != ']' && pattern[1] != 0) {
      high = Take(pattern + 1, isLeadByte);
      pattern += 1 + high.width;
    }
    // A single member also matches the other separator, so "[/]" takes a '\'; a range goes by code
    // alone.
    if ((code >= low.code && code <= high.code) ||
        (low.width == high.width && low.code == high.code &&
         Same(low.code, code))) {
      found = true;
    }
  }
  *hit = found != negated;
  return pattern + 1;
}

}  // namespace

bool PatternMatches(const char* pattern, const char* name,
                    PatternLeadByteTest isLeadByte) {
  // One '*' to go back to is enough: a later one can match all that an
  // earlier one could have taken.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  for (;;) {
    const Character here = Take(name, isLeadByte);
    if (here.width == 0) break;
    if (*pattern == '*') {
      // The '*' takes nothing at first; these two places let it take more later.
      starPattern = ++pattern;
      starName = name;
      continue;
    }
    bool hit = false;
    const char* next = nullptr;
    if (*pattern == '?') {
      hit = true;
      next = pattern + 1;
    } else if (*pattern == '[') {
      next = MatchClass(pattern + 1, here.code, isLeadByte, &hit);
      if (next == nullptr) {
        // Unclosed, so the '[' is compared as itself.
        hit = here.code == '[';
        next = pattern + 1;
      }
    } else if (*pattern != 0) {
      const Character wanted = Take(pattern, isLeadByte);
      hit = Same(wanted.code, here.code);
      next = pattern + wanted.width;
    }
    // A pattern that has run out leaves hit false, so leftover name counts as a mismatch.
    if (hit) {
      pattern = next;
      name += here.width;
    } else if (starPattern != nullptr) {
      // The '*' takes one more whole character and matching resumes behind it: "*ab" on "aab"
      // fails at the second 'a', then succeeds from there.
      pattern = starPattern;
      starName += Take(starName, isLeadByte).width;
      name = starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // With the name used up, only trailing '*' may remain.
  return *pattern == 0;
}

bool NameMatches(const char* literal, const char* name,
                 PatternLeadByteTest isLeadByte) {
  for (;;) {
    const Character wanted = Take(literal, isLeadByte);
    const Character here = Take(name, isLeadByte);
    if (wanted.width == 0 || here.width == 0) {
      // True only when both texts end together, with both widths 0.
      return wanted.width == here.width;
    }
    if (wanted.width != here.width || !Same(wanted.code, here.code)) {
      return false;
    }
    literal += wanted.width;
    name += here.width;
  }
}

}  // namespace common
