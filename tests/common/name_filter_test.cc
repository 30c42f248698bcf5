// SPDX-License-Identifier: MIT
// NameFilter: which paths NAME words and --exclude patterns take, as tar
// users expect them to.
#include "common/name_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::string path;
  bool taken;
};

void ExpectTakes(common::NameFilter* filter, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(filter->Takes(c.path), c.taken);
  }
}

TEST(NameFilter, WithoutPatternsTakesEverything) {
  common::NameFilter filter;
  ExpectTakes(&filter, {{"a.txt", true}, {"cg/x/y.bmp", true}});
  EXPECT_TRUE(filter.Unused().empty());
}

// A NAME matches from the first level; a directory it matches takes what
// is below it; '/' and '\' are one separator; "*" crosses levels.
TEST(NameFilter, NamesMatchFromTheTopAndTakeWhatIsBelowADirectory) {
  common::NameFilter filter;
  filter.Select("cg\\*.bmp");
  filter.Select("se/");
  filter.Select("r?adme.[tm][xd]t");
  ExpectTakes(&filter, {{"cg/title.bmp", true},
                        {"cg/chara/face.bmp", true},  // '*' crosses '/'
                        {"cg/title.png", false},
                        {"old/cg/title.bmp", false},  // anchored at the top
                        {"se/click.wav", true},
                        {"se/deep/er.wav", true},
                        {"sea.txt", false},           // "se" is a whole level
                        {"readme.txt", true},
                        {"readme.tst", false},
                        {"x/readme.txt", false}});
  EXPECT_TRUE(filter.Unused().empty());
}

// A NAME that matches a directory deeper down takes what is below it,
// and only that; '?' and "[...]" match '/' as '*' does.
TEST(NameFilter, NamesTakeWhatIsBelowADeeperDirectory) {
  common::NameFilter filter;
  filter.Select("cg/chara");
  filter.Select("bgm?op.ogg");
  filter.Select("x[/_]y");
  ExpectTakes(&filter, {{"cg/chara", true},
                        {"cg/chara/face.bmp", true},
                        {"cg/chara/old/face.bmp", true},
                        {"cg/charas/face.bmp", false},
                        {"cg/chara.bmp", false},
                        {"cg", false},  // above the NAME, not below it
                        {"bgm/op.ogg", true},
                        {"bgm/op.ogg.bak", false},
                        {"x/y", true},
                        {"x_y", true},
                        {"x-y", false}});
}

TEST(NameFilter, TellsTheNamesThatTookNothing) {
  common::NameFilter filter;
  filter.Select("cg");
  filter.Select("*.ogg");
  EXPECT_TRUE(filter.Takes("cg/a.bmp"));
  EXPECT_FALSE(filter.Takes("se/a.wav"));
  EXPECT_EQ(filter.Unused(), std::vector<std::string>{"*.ogg"});
}

// Every NAME that takes a path is used, not only the first; one whose
// paths are all excluded took nothing. Each is told as it was given.
TEST(NameFilter, MarksEachNameThatTookAPath) {
  common::NameFilter filter;
  filter.Exclude("*.swp");
  filter.Select("cg");
  filter.Select("*.bmp");
  filter.Select("se\\");
  filter.Select("cg/a.swp");
  filter.Select("bgm/");
  EXPECT_TRUE(filter.Takes("cg/a.bmp"));
  EXPECT_FALSE(filter.Takes("cg/a.swp"));
  EXPECT_FALSE(filter.Takes("voice/a.ogg"));
  EXPECT_EQ(filter.Unused(),
            (std::vector<std::string>{"se\\", "cg/a.swp", "bgm/"}));
  EXPECT_TRUE(filter.Takes("se/a.wav"));
  EXPECT_TRUE(filter.Takes("bgm/a.ogg"));
  EXPECT_EQ(filter.Unused(), std::vector<std::string>{"cg/a.swp"});
}

// Without a '/', an exclusion is matched against every level; with one,
// from the top. What is excluded stays out even where a NAME takes it.
TEST(NameFilter, ExclusionsMatchAnyLevelUnlessTheyHoldASlash) {
  common::NameFilter filter;
  filter.Exclude("*.swp");
  filter.Exclude("cg/old");
  filter.Select("cg");
  ExpectTakes(&filter, {{"cg/a.bmp", true},
                        {"cg/.a.bmp.swp", false},
                        {"cg/deep/x.swp", false},
                        {"cg/old/a.bmp", false},
                        {"cg/older/a.bmp", true},
                        {"cg/new/old/a.bmp", true}});
  // What the walk asks of a directory, to skip all below it.
  EXPECT_TRUE(filter.ExcludesNative("cg/old"));
  EXPECT_FALSE(filter.ExcludesNative("cg"));
}

TEST(NameFilter, VersionControlAndBackupsAreLeftOut) {
  common::NameFilter filter;
  filter.ExcludeVersionControl();
  filter.ExcludeBackups();
  ExpectTakes(&filter, {{".git", false},
                        {".git/config", false},
                        {"mods/.svn/entries", false},
                        {"a/.hg/store/x", false},
                        {"CVS/Root", false},
                        {".gitignore", false},
                        {"gitnotes.txt", true},
                        {"x.txt~", false},
                        {"cg/#a.bmp#", false},
                        {".#lock.txt", false},
                        {"cg/.a.bmp.swp", false},
                        {"a.swp", true},  // a file of its own, not vim's
                        {"readme.txt", true}});
}

// A name takes the path it names and what lies below it, each character
// as itself; it reads back as --list and -0 show names.
TEST(NameFilter, NamesTakeWhatTheyNameAsItIs) {
  common::NameFilter filter;
  filter.SelectName("a[1].bmp");
  filter.SelectName("star*");
  filter.SelectName("cg/");
  filter.SelectName("se\\\\x41.wav");  // -t's "se\\x41.wav": se\x41.wav
  filter.SelectName("bgm\\x41.ogg");     // \x41 is the byte 'A'
  filter.SelectName("new\\x0aline");
  filter.SelectName("odd\\x80\\z");      // a byte with no character; "\z" stays
  ExpectTakes(&filter, {{"a[1].bmp", true},
                        {"a1.bmp", false},
                        {"star*", true},
                        {"starry", false},
                        {"star*\\deep.bmp", true},
                        {"cg\\a.bmp", true},
                        {"cg", true},
                        {"cgx.bmp", false},
                        {"se\\x41.wav", true},
                        {"seA.wav", false},
                        {"bgmA.ogg", true},
                        {"bgm\\x41.ogg", false},
                        {"new\nline", true},
                        {"odd\x80\\z", true}});
  EXPECT_TRUE(filter.Unused().empty());
  common::NameFilter unused;
  unused.SelectName("cg\\\\*.bmp");
  EXPECT_FALSE(unused.Takes("cg\\a.bmp"));
  EXPECT_EQ(unused.Unused(), std::vector<std::string>{"cg\\\\*.bmp"});
}

TEST(NameFilter, ANameListGivesANameALineOrBetweenNuls) {
  common::NameFilter lines;
  lines.SelectNameList("a.txt\r\n\n\nb c.txt\nlast", false);
  common::NameFilter nuls;
  nuls.SelectNameList(std::string("a\nb\0c\r\0\0", 8), true);
  ExpectTakes(&lines, {{"a.txt", true},
                       {"a.txt\r", false},
                       {"b c.txt", true},
                       {"last", true}});
  ExpectTakes(&nuls, {{"a\nb", true}, {"a", false}, {"c\r", true}});
  EXPECT_TRUE(lines.Unused().empty());
  common::NameFilter none;
  none.SelectNameList("\n\r\n", false);  // no name: every path, as no NAME
  ExpectTakes(&none, {{"a.txt", true}, {"cg\\x.bmp", true}});
}

TEST(WithSlashes, TurnsSeparatorsButNotTrailBytes) {
  EXPECT_EQ(common::WithSlashes("a\\b\\c", nullptr), "a/b/c");
  // 0x95 0x5C is one character of code page 932.
  const auto cp932Lead = [](unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  };
  EXPECT_EQ(common::WithSlashes("cg\\\x95\x5c\\x", +cp932Lead),
            "cg/\x95\x5c/x");
}

}  // namespace
