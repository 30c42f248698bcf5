// SPDX-License-Identifier: MIT
#include "common/path_split.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "support/fake_platform.h"

namespace {

// Checks how SplitPath cuts a path into drive, directory, name and extension, in plain paths, in
// code page 932 paths and at the size limits. Most cases go through Split, which lends SplitPath
// four large buffers and gathers what it wrote into a Parts; gtest compares that with the expected
// Parts through operator== and prints both through PrintTo when they differ. The tests about small
// capacities and skipped parts call SplitPath directly, because Split fixes the buffers and their
// sizes. The fixture resets the fake platform before each test, so no test leans on what an
// earlier one set there.
struct Parts {
  // The tables fill these four by position and all are strings, so a changed order would still
  // compile and quietly mix up the expected parts.
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};

// The parts are compared one by one, not joined: "D:" with "x" and an empty drive with "D:x" are
// the same bytes but different splits.
bool operator==(const Parts& a, const Parts& b) {
  return a.drive == b.drive && a.directory == b.directory && a.name == b.name &&
         a.extension == b.extension;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    }
  }
  return out;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Parts;
// otherwise failures would show raw bytes.
void PrintTo(const Parts& p, std::ostream* os) {
  *os << "{drive \"" << Printable(p.drive) << "\", directory \""
      << Printable(p.directory) << "\", name \"" << Printable(p.name)
      << "\", extension \"" << Printable(p.extension) << "\"}";
}

// Every part gets room beyond the 255-byte cut, so only the cut shortens it.
// Buffers start full of 'X' so a part that is not terminated shows.
Parts Split(const char* path) {
  char drive[400], directory[400], name[400], extension[400];
  // Here b is a pointer, so sizeof b would be the pointer's size; the 400 must be kept equal to
  // the array sizes by hand.
  for (char* b : {drive, directory, name, extension}) std::memset(b, 'X', 400);
  SplitPath(path, common::PathPart{drive, sizeof drive},
            common::PathPart{directory, sizeof directory},
            common::PathPart{name, sizeof name},
            common::PathPart{extension, sizeof extension});
  // Each string is read up to the first zero, so this relies on SplitPath terminating every part,
  // empty ones included; stray X's in a result mean that it did not.
  return Parts{drive, directory, name, extension};
}

class SplitPathTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }
};

struct SplitCase {
  std::string path;
  Parts parts;
};

// The directory keeps its last separator and the extension its dot, so the four parts joined give
// the path back. The last dot wins: "a\b.c.d" gives "b.c" and ".d", and ".." gives "." and ".".
TEST_F(SplitPathTest, SplitsDriveDirectoryNameAndExtension) {
  const SplitCase cases[] = {
      {"", {"", "", "", ""}},
      {"title.bmp", {"", "", "title", ".bmp"}},
      {"D:\\out\\bg\\title.bmp", {"D:", "\\out\\bg\\", "title", ".bmp"}},
      {"D:title.bmp", {"D:", "", "title", ".bmp"}},
      {"D:", {"D:", "", "", ""}},
      {"C:\\", {"C:", "\\", "", ""}},
      {"1:x", {"1:", "", "x", ""}},
      // Only a colon in second place makes a drive.
      {"DD:x.y", {"", "", "DD:x", ".y"}},
      {":x", {"", "", ":x", ""}},
      {"out\\bg\\title.bmp", {"", "out\\bg\\", "title", ".bmp"}},
      {"\\out\\title", {"", "\\out\\", "title", ""}},
      {"out/bg\\x.y", {"", "out/bg\\", "x", ".y"}},
      {"out\\bg/x", {"", "out\\bg/", "x", ""}},
      {"/abs/dir/f.txt", {"", "/abs/dir/", "f", ".txt"}},
      {"out\\\\bg\\\\f", {"", "out\\\\bg\\\\", "f", ""}},
      {"dir\\", {"", "dir\\", "", ""}},
      // A dot counts only after the last separator.
      {"a.b\\c", {"", "a.b\\", "c", ""}},
      {"a.b/c", {"", "a.b/", "c", ""}},
      {"a\\b.c.d", {"", "a\\", "b.c", ".d"}},
      {"a\\.hidden", {"", "a\\", "", ".hidden"}},
      {"name.", {"", "", "name", "."}},
      {"..", {"", "", ".", "."}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Split(c.path.c_str()), c.parts) << "path " << Printable(c.path);
  }
}

// Characters have to be paired from the left. In 81 81 5C the first two bytes are one character
// and the backslash is a separator; in 81 81 81 5C the third byte takes the backslash, and the
// whole path is a name.
TEST_F(SplitPathTest, SecondByteOfADoubleByteCharacterIsNeverASeparatorOrDot) {
  const SplitCase cases[] = {
      // 表 is 95 5C, ソ is 83 5C.
      {"out\\\x95\\\\a.bmp", {"", "out\\\x95\\\\", "a", ".bmp"}},
      {"out\\\x95\\a.bmp", {"", "out\\", "\x95\\a", ".bmp"}},
      {"d\\\x95\\", {"", "d\\", "\x95\\", ""}},
      {"\x83\\\x95\\", {"", "", "\x83\\\x95\\", ""}},
      {"D:\x95\\x", {"D:", "", "\x95\\x", ""}},
      // A lead byte takes '/' and '.' whole too.
      {"x\x81/y", {"", "", "x\x81/y", ""}},
      {"a\\b\x81.c", {"", "a\\", "b\x81.c", ""}},
      {"a\\b.c\x81.d", {"", "a\\", "b", ".c\x81.d"}},
      // A lead byte pairs with a lead byte; the byte after the pair counts.
      {"\x81\x81\\x", {"", "\x81\x81\\", "x", ""}},
      {"\x81\x81\x81\\x", {"", "", "\x81\x81\x81\\x", ""}},
      // Ends of both lead ranges, and the bytes just outside them.
      {"\x80\\x", {"", "\x80\\", "x", ""}},
      {"\x81\\x", {"", "", "\x81\\x", ""}},
      {"\x9f\\x", {"", "", "\x9f\\x", ""}},
      {"\xa0\\x", {"", "\xa0\\", "x", ""}},
      {"\xdf\\x", {"", "\xdf\\", "x", ""}},
      {"\xe0\\x", {"", "", "\xe0\\x", ""}},
      {"\xfc\\x", {"", "", "\xfc\\x", ""}},
      {"\xfd\\x", {"", "\xfd\\", "x", ""}},
      // Half-width katakana are single bytes.
      {"\xb1\\\xb2.\xb3", {"", "\xb1\\", "\xb2", ".\xb3"}},
      // A lead byte at the very end stands alone.
      {"dir\\ab\x81", {"", "dir\\", "ab\x81", ""}},
      {"dir\\a.b\x81", {"", "dir\\", "a", ".b\x81"}},
      {"\x81", {"", "", "\x81", ""}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Split(c.path.c_str()), c.parts) << "path " << Printable(c.path);
  }
}

TEST_F(SplitPathTest, LeadByteAtTheEndDoesNotReachPastTheTerminator) {
  // Bytes after the zero would add a separator and a dot if they were seen.
  const std::string buffer("ab\x81\0\\zz.q", 9);
  // Only the pointer goes in, no length. Stepping two bytes at the 81 in position 2 would jump
  // over the zero in position 3 and meet the backslash in position 4.
  EXPECT_EQ(Split(buffer.data()), (Parts{"", "", "ab\x81", ""}));
}

TEST_F(SplitPathTest, EachPartIsCutToItsFirst255Bytes) {
  // The 254 letters and the separator make exactly 255 bytes, so this directory stays whole. With
  // 299 letters the cut drops the separator too, and the directory ends in a letter.
  const std::string d255(254, 'd');
  const std::string d300(299, 'd');
  const struct {
    std::string path;
    Parts parts;
  } cases[] = {
      {d255 + "\\n.e", {"", d255 + "\\", "n", ".e"}},
      {d300 + "\\n.e", {"", std::string(255, 'd'), "n", ".e"}},
      {"C:" + d300 + "\\n", {"C:", std::string(255, 'd'), "n", ""}},
      {std::string(255, 'n') + ".e", {"", "", std::string(255, 'n'), ".e"}},
      {std::string(256, 'n') + ".e", {"", "", std::string(255, 'n'), ".e"}},
      {"a\\" + std::string(300, 'n'), {"", "a\\", std::string(255, 'n'), ""}},
      {"a\\n." + std::string(254, 'e'),
       {"", "a\\", "n", "." + std::string(254, 'e')}},
      {"a\\n." + std::string(300, 'e'),
       {"", "a\\", "n", "." + std::string(254, 'e')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.path.c_str()), c.parts)
        << "path of " << c.path.size() << " bytes";
  }
}

// A capacity includes the terminator: 4 leaves room for three bytes of "\long\dir\", and 1 leaves
// room for an empty string.
TEST_F(SplitPathTest, EachPartIsCutToItsCapacityAndNothingBeyondIsWritten) {
  char drive[8], directory[8], name[8], extension[8];
  for (char* b : {drive, directory, name, extension}) std::memset(b, 'X', 8);
  SplitPath("C:\\long\\dir\\basename.extension", common::PathPart{drive, 2},
            common::PathPart{directory, 4}, common::PathPart{name, 5},
            common::PathPart{extension, 1});
  EXPECT_STREQ(drive, "C");
  EXPECT_STREQ(directory, "\\lo");
  EXPECT_STREQ(name, "base");
  EXPECT_STREQ(extension, "");
  // The buffers are larger than the capacities told to SplitPath, so a write too far lands in the
  // test's own memory and shows as a missing X.
  EXPECT_EQ(std::string(drive + 2, 6), "XXXXXX");
  EXPECT_EQ(std::string(directory + 4, 4), "XXXX");
  EXPECT_EQ(std::string(name + 5, 3), "XXX");
  EXPECT_EQ(std::string(extension + 1, 7), "XXXXXXX");
}

TEST_F(SplitPathTest, NullOrZeroCapacityPartsAreSkippedAndTheOthersFilled) {
  char directory[32];
  char extension[32];
  // With capacity 0 there is no room even for a terminator, so all four bytes must stay. The array
  // has no zero, which is why the check below gives a length.
  char untouched[4] = {'X', 'X', 'X', 'X'};
  SplitPath("D:\\out\\bg\\title.bmp", common::PathPart{nullptr, 0},
            common::PathPart{directory, sizeof directory},
            common::PathPart{untouched, 0},
            common::PathPart{extension, sizeof extension});
  EXPECT_STREQ(directory, "\\out\\bg\\");
  EXPECT_STREQ(extension, ".bmp");
  EXPECT_EQ(std::string(untouched, 4), "XXXX");

  char name[32];
  SplitPath("D:\\out\\bg\\title.bmp", common::PathPart{nullptr, 0},
            common::PathPart{nullptr, 0}, common::PathPart{name, sizeof name},
            common::PathPart{nullptr, 0});
  EXPECT_STREQ(name, "title");
}

}  // namespace
