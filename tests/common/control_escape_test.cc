// SPDX-License-Identifier: MIT
#include "common/control_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Escaped(const std::string& text, std::size_t capacity) {
  std::string out(capacity, '#');
  const std::size_t length =
      common::EscapeControlBytes(text.c_str(), &out[0], capacity);
  EXPECT_EQ(out[length], '\0');
  return out.substr(0, length);
}

TEST(ControlEscapeTest, ControlBytesAreShownAndOthersPass) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"cg\\title.bmp", "cg\\title.bmp"},
      {"\x1b]0;owned\x07.txt", "\\x1b]0;owned\\x07.txt"},
      {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
      {"del\x7f", "del\\x7f"},
      {"\x01\x1f", "\\x01\\x1f"},
      {" ~", " ~"},
      // Code page 932 and UTF-8 bytes from 0x80 up pass as they are.
      {"\x95\x5c\x8e\x86.txt", "\x95\x5c\x8e\x86.txt"},
      {"\xe8\xa1\xa8\xe7\xb4\x99", "\xe8\xa1\xa8\xe7\xb4\x99"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Escaped(c.text, common::EscapedCapacity(c.text.size())), c.shown);
  }
}

TEST(ControlEscapeTest, StopsBeforeWhatDoesNotFit) {
  // "ab\x1b": room for "ab" and the zero, not for the four-byte escape.
  EXPECT_EQ(Escaped("ab\x1b", 5), "ab");
  EXPECT_EQ(Escaped("ab\x1b", 7), "ab\\x1b");
  EXPECT_EQ(Escaped("abc", 3), "ab");
  EXPECT_EQ(Escaped("abc", 1), "");
}

}  // namespace
