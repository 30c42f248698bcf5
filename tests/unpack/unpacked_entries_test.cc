// How arcpack matches the entries it unpacks: two paths that name one file
// below a directory, and the NAME words applied to stored names.
#include "unpack/unpacked_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "common/name_filter.h"
#include "platform/streams.h"
#include "platform/tree.h"
#include "support/fake_platform.h"

namespace {

// `path` with each '/' as the native separator.
std::string Native(std::string path) {
  for (char& byte : path) {
    if (byte == '/') byte = platform::NativeSeparator();
  }
  return path;
}

// Each path as given and in its comparable form, '/' for the separator,
// where case counts and where the system ignores it.
TEST(ComparableName, LeavesOutEmptyAndDotLevelsAndFoldsOnlyAsciiCase) {
  // 83 41 is a katakana where 0x83 leads a character: its 'A' is no letter.
  const bool katakana = platform::IsLeadByte(0x83);
  const struct {
    std::string path;
    std::string keepingCase;
    std::string ignoringCase;
  } cases[] = {
      {"cg/title.bmp", "cg/title.bmp", "cg/title.bmp"},
      {"cg//title.bmp", "cg/title.bmp", "cg/title.bmp"},
      {"/cg/title.bmp/", "cg/title.bmp", "cg/title.bmp"},
      {"./cg/./title.bmp/.", "cg/title.bmp", "cg/title.bmp"},
      // A level that only begins with a dot is a name of its own.
      {"cg/.title/..x/...", "cg/.title/..x/...", "cg/.title/..x/..."},
      {"CG/Title.BMP", "CG/Title.BMP", "cg/title.bmp"},
      {"@[`{Z", "@[`{Z", "@[`{z"},  // the bytes beside 'A'..'Z', 'a'..'z'
      // Latin-1 and UTF-8 capitals, not ASCII: they stay.
      {"\xc9t\xc9.txt", "\xc9t\xc9.txt", "\xc9t\xc9.txt"},
      {"\xc3\x89.TXT", "\xc3\x89.TXT", "\xc3\x89.txt"},
      {"\x83\x41.TXT", "\x83\x41.TXT",
       katakana ? "\x83\x41.txt" : "\x83\x61.txt"},
      {"X\x83", "X\x83", "x\x83"},  // a lead byte last
  };
  for (const bool ignoreCase : {false, true}) {
    fake::Reset();
    fake::SetNamesIgnoreCase(ignoreCase);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path + (ignoreCase ? ", case ignored" : ""));
      const std::string expected =
          Native(ignoreCase ? c.ignoringCase : c.keepingCase);
      EXPECT_EQ(ComparableName(c.path), expected);
      EXPECT_EQ(ComparableName(Native(c.path)), expected);
    }
  }
}

// Where names ignore case, as on Windows, whose separator is 0x5C: 95 5C is
// one character where 0x95 leads one, not 0x95 and a separator.
TEST(ComparableName, KeepsATrailByteOfTheSeparatorsValue) {
  fake::Reset();
  fake::SetNamesIgnoreCase(true);
  const std::string expected = platform::IsLeadByte(0x95) ? "\x95\x5c/b" : "\x95/b";
  EXPECT_EQ(ComparableName(Native("\x95\x5c/b")), Native(expected));
}

// Levels stay apart: no two paths of different levels come out the same.
TEST(ComparableName, KeepsLevelsApart) {
  fake::Reset();
  fake::SetNamesIgnoreCase(true);
  EXPECT_NE(ComparableName("a/bc"), ComparableName("ab/c"));
  EXPECT_NE(ComparableName("cg/title.bmp"), ComparableName("cgtitle.bmp"));
  EXPECT_NE(ComparableName("cg/title.bmp"), ComparableName("title.bmp"));
}

// A stored name's backslashes are levels for the NAME words, whichever way
// they are written.
TEST(TakesStoredName, MatchesTheNativePathLevelByLevel) {
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"cg/title.bmp", true}, {"cg\\title.bmp", true}, {"cg", true},
      {"cg/", true},          {"*.bmp", true},         {"title.bmp", false},
      {"c", false},           {"cg/title", false},
  };
  fake::Reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NameFilter filter;
    filter.Select(c.name);
    EXPECT_EQ(TakesStoredName(&filter, "cg\\title.bmp"), c.taken);
    EXPECT_EQ(filter.Unused().empty(), c.taken);
  }
}

}  // namespace
