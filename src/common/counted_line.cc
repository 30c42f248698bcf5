// SPDX-License-Identifier: MIT
#include "common/counted_line.h"

#include <cstdio>
#include <cstring>

namespace common {

namespace {

// Puts bytes into the caller's buffer as far as it has room, and counts
// them all, as snprintf does.
struct LineWriter {
  char* out;
  std::size_t capacity;
  // Counts the bytes offered, not those stored, so it may pass capacity.
  std::size_t length;

  void Put(const char* bytes, std::size_t count) {
    // Keeps one byte for the closing zero, and copies nothing at capacity 0. With capacity 8 and
    // length 5, room is 2.
    if (length + 1 < capacity) {
      const std::size_t room = capacity - 1 - length;
      std::memcpy(out + length, bytes, count < room ? count : room);
    }
    length += count;
  }
  void Pad(std::size_t count) {
    static const char blanks[] = "                                ";
    for (; count > sizeof blanks - 1; count -= sizeof blanks - 1) {
      Put(blanks, sizeof blanks - 1);
    }
    Put(blanks, count);
  }
};

struct Conversion {
  bool blank;  // the ' ' flag
  std::size_t width;
  char kind;   // 'd' or 's'; 0 for any other
  std::size_t length;  // of the conversion's text, '%' included
};

// Reads blanks, then width digits, then the letter: "% 4d" gives blank, width 4, kind 'd' and
// length 4.
Conversion ReadConversion(const char* at) {
  Conversion conversion{false, 0, 0, 1};
  const char* cursor = at + 1;
  while (*cursor == ' ') {
    conversion.blank = true;
    ++cursor;
  }
  while (*cursor >= '0' && *cursor <= '9') {
    conversion.width = conversion.width * 10 + static_cast<std::size_t>(*cursor - '0');
    // The kind is still 0 here, which sends the caller to snprintf; stopping early also keeps the
    // width from overflowing.
    if (conversion.width > 64) return conversion;
    ++cursor;
  }
  if (*cursor == 'd' || *cursor == 's') conversion.kind = *cursor;
  conversion.length = static_cast<std::size_t>(cursor + 1 - at);
  return conversion;
}

// Fills the digits from the end of the buffer backwards, so the sign or blank goes in last and no
// reversal is needed.
void PutNumber(LineWriter* line, const Conversion& conversion, int value) {
  char digits[16];
  std::size_t at = sizeof digits;
  // Negative values through unsigned arithmetic: INT_MIN has no positive.
  const bool negative = value < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(value)
                                : static_cast<unsigned>(value);
  // Runs at least once, so that 0 still yields a digit.
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    digits[--at] = '-';
  } else if (conversion.blank) {
    digits[--at] = ' ';
  }
  const std::size_t length = sizeof digits - at;
  // The sign or blank counts towards the width: 7 under "% 4d" is " 7", length 2, and takes two
  // more blanks before it.
  if (conversion.width > length) line->Pad(conversion.width - length);
  line->Put(digits + at, length);
}

}  // namespace

int FormatCountedLine(char* out, std::size_t capacity, const char* format,
                      int number, int count, const char* text) {
  LineWriter line{out, capacity, 0};
  int numbers = 0;
  bool textDone = false;
  for (const char* cursor = format; *cursor != 0;) {
    if (*cursor != '%') {
      const char* percent = std::strchr(cursor, '%');
      const std::size_t plain = percent != nullptr
                                    ? static_cast<std::size_t>(percent - cursor)
                                    : std::strlen(cursor);
      line.Put(cursor, plain);
      cursor += plain;
      continue;
    }
    const Conversion conversion = ReadConversion(cursor);
    // The arguments have fixed places, so only number, count and then text, in that order, are
    // filled here; a %s with a blank or a width is not.
    const bool asExpected =
        (conversion.kind == 'd' && numbers < 2 && !textDone) ||
        (conversion.kind == 's' && numbers == 2 && !textDone &&
         !conversion.blank && conversion.width == 0);
    if (!asExpected) {
      // Starts again from the beginning of the buffer, so whatever was already put there is
      // overwritten.
      return std::snprintf(out, capacity, format, number, count, text);
    }
    if (conversion.kind == 'd') {
      PutNumber(&line, conversion, numbers++ == 0 ? number : count);
    } else {
      line.Put(text, std::strlen(text));
      textDone = true;
    }
    cursor += conversion.length;
  }
  // A cut line has its zero in the last byte, while the value returned stays the full length.
  if (capacity > 0) out[line.length < capacity ? line.length : capacity - 1] = 0;
  return static_cast<int>(line.length);
}

}  // namespace common
