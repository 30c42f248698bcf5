// SPDX-License-Identifier: MIT
// PatternMatches: shell patterns over code page 932 names, a character at a
// time, the same on every back end and in every locale.
#include "common/name_pattern.h"

#include <gtest/gtest.h>

#include "common/name_filter.h"
#include "platform/streams.h"

namespace {

bool Cp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 表 is 95 5C and ソ 83 5C: their trail byte is a backslash. あ is 82 A0,
// い 82 A2.
TEST(PatternMatches, TakesCodePage932CharactersWhole) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"cg/?.bmp", "cg\\\x95\x5c.bmp", true},     // '?' is one character
      {"cg/??.bmp", "cg\\\x95\x5c.bmp", false},
      {"cg/?.bmp", "cg\\a.bmp", true},
      {"?", "\x82\xa0", true},
      {"?\\", "\x95\x5c", false},                   // no separator inside 表
      {"*\\", "\x95\x5c", false},                   // '*' never splits it
      {"*\\x.txt", "\x95\x5c\\x.txt", true},
      {"*/x.txt", "\x83\x5cx.txt", false},          // ソx.txt is one level
      {"*x.txt", "\x83\x5cx.txt", true},
      {"\x95*", "\x95\x5c", false},                 // a lead byte is no character
      {"\x95\x5c*", "\x95\x5c\\a", true},
      {"*\x5c*", "\x95\x5c", false},
      {"cg\\*", "cg/a/b", true},                    // '*' crosses levels
      {"cg/a", "cg\\a", true},                      // either separator
      {"cg\\a", "cg/a", true},
      {"cg/a", "cg\\\\a", false},
      {"[!a]", "\x82\xa0", true},                   // a class takes one character
      {"[\x82\xa0-\x82\xa2]", "\x82\xa2", true},   // あ-い spans い
      {"[\x82\xa0-\x82\xa2]", "\x82\xa4", false},
      {"[\x82\xa0]", "\x82", false},
      {"[a-c]x", "bx", true},
      {"[^a-c]x", "bx", false},
      {"[]]", "]", true},
      {"[/]", "\\", true},                          // a separator in a class too
      {"[\\]x", "\x95\x5cx", false},
      {"[ab", "[ab", true},                         // unclosed: '[' is itself
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*", "", true},
      {"", "", true},
      {"?", "", false},
      {"readme.txt", "README.txt", false},          // case counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.name);
    EXPECT_EQ(common::PatternMatches(c.pattern, c.name, Cp932Lead), c.matches);
  }
}

// Without lead bytes every byte is a character, a 0x5C a separator.
TEST(PatternMatches, WithoutLeadBytesGoesByteByByte) {
  EXPECT_FALSE(common::PatternMatches("?", "\x95\x5c", nullptr));
  EXPECT_TRUE(common::PatternMatches("??", "\x95\x5c", nullptr));
  EXPECT_TRUE(common::PatternMatches("\x95/", "\x95\x5c", nullptr));
}

// A name is no pattern: "*", "?" and "[" are themselves; separators are
// still alike, and still only where they are characters of their own.
TEST(NameMatches, TakesEveryCharacterAsItself) {
  const struct {
    const char* literal;
    const char* name;
    bool matches;
  } cases[] = {
      {"a[1].bmp", "a[1].bmp", true},
      {"a[1].bmp", "a1.bmp", false},
      {"*.bmp", "a.bmp", false},
      {"*.bmp", "*.bmp", true},
      {"q?", "qx", false},
      {"cg/a", "cg\\a", true},
      {"cg\\a", "cg/a", true},
      {"cg/a", "cg\\\\a", false},             // two separators are not one
      {"cg", "cg\\a", false},                 // all of the name
      {"cg\\a", "cg", false},
      {"\x95/", "\x95\x5c", false},            // 表's trail byte is no separator
      {"\x95\x5c", "\x95\x5c", true},
      {"\x95\x5c/", "\x95\x5c\\", true},
      {"\x95", "\x95\x5c", false},             // a lead byte is no character
      {"README.txt", "readme.txt", false},      // case counts
      {"", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.literal << " / " << c.name);
    EXPECT_EQ(common::NameMatches(c.literal, c.name, Cp932Lead), c.matches);
  }
  EXPECT_TRUE(common::NameMatches("\x95/", "\x95\x5c", nullptr));
}

// Through the filter and the back end's lead bytes (code page 932 here and
// under wine's Japanese locale): a NAME typed in the command line's
// encoding meets the stored name, whatever the locale.
TEST(PatternMatches, TheFilterMatchesStoredNamesWithTheBackEndsLeadBytes) {
  ASSERT_TRUE(platform::IsLeadByte(0x95));
  common::NameFilter filter;
  filter.Select("cg/?.bmp");
  EXPECT_TRUE(filter.Takes("cg\\\x95\x5c.bmp"));
  EXPECT_FALSE(filter.Takes("cg\\\x95\x5c\\a.bmp"));
  EXPECT_TRUE(filter.Unused().empty());
  common::NameFilter level;
  level.Exclude("x.txt");
  EXPECT_FALSE(level.Takes("\x83\x5c\\x.txt"));
  EXPECT_TRUE(level.Takes("\x83\x5cx.txt"));  // ソx.txt, one level
}

}  // namespace
