// SPDX-License-Identifier: MIT
#include "common/counted_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "common/texts.h"

namespace {

// The line snprintf writes, and what it says the whole line's length is.
struct Written {
  std::string bytes;
  int length;
};

Written BySnprintf(std::size_t capacity, const char* format, int number,
                   int count, const char* text) {
  // The buffer is one byte longer than the capacity passed on and filled with '#', so a write past
  // the capacity changes the last byte.
  std::string out(capacity + 1, '#');
  // With a capacity of 0, snprintf accepts a null pointer, writes nothing and still returns the
  // length.
  const int length = std::snprintf(capacity == 0 ? nullptr : &out[0],
                                   capacity, format, number, count, text);
  // The whole buffer is returned, with its zero byte and any leftover '#', so a comparison covers
  // more than the text.
  return {out, length};
}

Written ByFormatter(std::size_t capacity, const char* format, int number,
                    int count, const char* text) {
  std::string out(capacity + 1, '#');
  const int length = common::FormatCountedLine(
      capacity == 0 ? nullptr : &out[0], capacity, format, number, count, text);
  return {out, length};
}

TEST(CountedLineTest, WritesWhatSnprintfWrites) {
  // The last format has no %s although a text is still passed; printf functions ignore surplus
  // arguments.
  const char* formats[] = {
      common::ProgressLineFormat, common::PackProgressLineFormat,
      "%d/%d %s", "%5d|%-5d|%s",  // a flag it does not know goes to snprintf
      "100%% %d %d %s",           // so does %%
      "% 4d % 4d",                // no text at all
  };
  // INT_MIN has no positive counterpart in an int, so it catches a formatter that simply negates.
  // 9999 and 10000 lie on either side of a digit more.
  struct Numbers {
    int number;
    int count;
  } numbers[] = {{1, 1},       {9, 10},     {999, 1000},  {1000, 3000},
                 {9999, 9999}, {10000, 12345}, {0, 0},    {-5, -1234},
                 {INT_MAX, INT_MIN}};
  const char* texts[] = {"", "cg\\title.bmp", "\x95\x5c\x8e\x86.txt"};
  // Room for all, cut inside the text, inside a number, and none.
  const std::size_t capacities[] = {256, 24, 16, 14, 1, 0};
  for (const char* format : formats) {
    for (const Numbers& n : numbers) {
      for (const char* text : texts) {
        for (const std::size_t capacity : capacities) {
          SCOPED_TRACE(std::string(format) + " " + std::to_string(n.number) +
                       " " + std::to_string(n.count) + " [" + text + "] " +
                       std::to_string(capacity));
          const Written expected =
              BySnprintf(capacity, format, n.number, n.count, text);
          const Written got =
              ByFormatter(capacity, format, n.number, n.count, text);
          // The length is that of the uncut line: "1/1 cg\title.bmp" has 16 characters, so a
          // capacity of 16 holds 15 and the zero byte, yet 16 is returned.
          EXPECT_EQ(got.length, expected.length);
          EXPECT_EQ(got.bytes, expected.bytes);
        }
      }
    }
  }
}

}  // namespace
