// SPDX-License-Identifier: MIT
#include "arcunpack/directory_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace {

using Levels = std::vector<std::string>;

struct TreeCase {
  std::string path;
  Levels levels;
};

class CreateDirectoryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }

  void ExpectLevels(const TreeCase& c) {
    fake::Reset();
    arcunpack::CreateDirectoryTree(c.path.c_str(), nullptr);
    EXPECT_EQ(fake::DirectoryRequests(), c.levels) << "path " << c.path;
    EXPECT_EQ(fake::GlobalBlocksHeld(), 0) << "path " << c.path;
    EXPECT_TRUE(fake::Alerts().empty()) << "path " << c.path;
  }
};

TEST_F(CreateDirectoryTreeTest, AsksForEveryLevelTopDown) {
  const TreeCase cases[] = {
      {"D:\\out\\bg\\title.bmp", {"D:\\out\\", "D:\\out\\bg\\"}},
      {"D:\\out\\title.bmp", {"D:\\out\\"}},
      {"D:\\title.bmp", {}},
      {"title.bmp", {}},
      {"", {}},
      {"out\\bg\\title.bmp", {"out\\", "out\\bg\\"}},
      {"\\out\\bg\\title.bmp", {"\\out\\", "\\out\\bg\\"}},
      {"D:out\\title.bmp", {"D:out\\"}},
      {"D:out\\bg\\title.bmp", {"D:out\\", "D:out\\bg\\"}},
      {"out\\bg\\", {"out\\", "out\\bg\\"}},
  };
  for (const TreeCase& c : cases) ExpectLevels(c);
}

// A save path that ends in a slash takes no backslash after it, so the
// slash alone tells its level from the entry's first: "out/cg\a.bmp" must
// make out/ before out/cg.
TEST_F(CreateDirectoryTreeTest, ASlashCutsALevelAsABackslashDoes) {
  const TreeCase cases[] = {
      {"out/cg\\a.bmp", {"out/", "out/cg\\"}},
      {"D:\\out/bg\\title.bmp", {"D:\\out/", "D:\\out/bg\\"}},
      {"a/b/c.bmp", {"a/", "a/b/"}},
      {"a\\/b.bmp", {"a\\"}},
      {"/tmp/save\\cg\\a.bmp", {"/tmp/", "/tmp/save\\", "/tmp/save\\cg\\"}},
      {"/\\host\\x.bin", {"/host\\"}},
  };
  for (const TreeCase& c : cases) ExpectLevels(c);
}

TEST_F(CreateDirectoryTreeTest, DoubledSeparatorsCountOnce) {
  const TreeCase cases[] = {
      {"D:\\out\\\\bg\\title.bmp", {"D:\\out\\", "D:\\out\\bg\\"}},
      {"D:\\out\\\\\\bg\\\\title.bmp", {"D:\\out\\", "D:\\out\\bg\\"}},
      {"\\\\out\\bg\\title.bmp", {"\\out\\", "\\out\\bg\\"}},
      {"out\\\\title.bmp", {"out\\"}},
      {"\\\\title.bmp", {}},
  };
  for (const TreeCase& c : cases) ExpectLevels(c);
}

TEST_F(CreateDirectoryTreeTest, EveryComponentIsMadeBeyondSeven) {
  ExpectLevels({"D:\\1\\2\\3\\4\\5\\6\\7\\f.bin",
                {"D:\\1\\", "D:\\1\\2\\", "D:\\1\\2\\3\\", "D:\\1\\2\\3\\4\\",
                 "D:\\1\\2\\3\\4\\5\\", "D:\\1\\2\\3\\4\\5\\6\\",
                 "D:\\1\\2\\3\\4\\5\\6\\7\\"}});
  ExpectLevels(
      {"1\\2\\3\\4\\5\\6\\7\\8\\9\\f.bin",
       {"1\\", "1\\2\\", "1\\2\\3\\", "1\\2\\3\\4\\", "1\\2\\3\\4\\5\\",
        "1\\2\\3\\4\\5\\6\\", "1\\2\\3\\4\\5\\6\\7\\",
        "1\\2\\3\\4\\5\\6\\7\\8\\", "1\\2\\3\\4\\5\\6\\7\\8\\9\\"}});

  // The longest path an entry can hold, nearly all separators.
  std::string path;
  Levels levels;
  for (int i = 0; i < 61; ++i) {
    path += "a\\";
    levels.push_back(path);
  }
  path += "f.b";
  ASSERT_EQ(path.size(), 125u);
  ExpectLevels({path, levels});
}

TEST_F(CreateDirectoryTreeTest, DoubleByteCharacterIsNeverCutAtItsSecondByte) {
  const TreeCase cases[] = {
      // 表 is 95 5C, ソ is 83 5C.
      {"out\\\x95\\\\a.bmp", {"out\\", "out\\\x95\\\\"}},
      {"out\\\x95\\x\\a.bmp", {"out\\", "out\\\x95\\x\\"}},
      {"\x83\\\x95\\\\a.bmp", {"\x83\\\x95\\\\"}},
      {"D:\\\x95\\\\\x83\\\\a.bmp", {"D:\\\x95\\\\", "D:\\\x95\\\\\x83\\\\"}},
      // あ (82 A0): a trail byte that is not a backslash.
      {"\x82\xa0\\a.bmp", {"\x82\xa0\\"}},
  };
  for (const TreeCase& c : cases) ExpectLevels(c);
}

TEST_F(CreateDirectoryTreeTest, OnlyLeadBytesTakeTheBackslashAfterThem) {
  for (const char lead : {'\x81', '\x9f', '\xe0', '\xfc'}) {
    const std::string c(1, lead);
    ExpectLevels({c + "\\x\\f", {c + "\\x\\"}});
  }
  // Half-width katakana and the bytes just outside the lead ranges.
  for (const char single : {'\x80', '\xa0', '\xb1', '\xdf', '\xfd'}) {
    const std::string c(1, single);
    ExpectLevels({c + "\\x\\f", {c + "\\", c + "\\x\\"}});
  }
}

TEST_F(CreateDirectoryTreeTest, RequestsAreMadeAgainOnEveryCall) {
  arcunpack::CreateDirectoryTree("out\\bg\\a.bmp", nullptr);
  arcunpack::CreateDirectoryTree("out\\bg\\a.bmp", nullptr);
  EXPECT_EQ(fake::DirectoryRequests(),
            (Levels{"out\\", "out\\bg\\", "out\\", "out\\bg\\"}));
}

TEST_F(CreateDirectoryTreeTest, NoWorkingTextMeansNoRequestAndNothingHeld) {
  for (int k : {1, 2}) {
    fake::Reset();
    fake::FailGlobalBlockRequest(k);
    arcunpack::CreateDirectoryTree("D:\\out\\bg\\title.bmp", nullptr);
    EXPECT_TRUE(fake::DirectoryRequests().empty()) << "failing block " << k;
    EXPECT_EQ(fake::GlobalBlocksHeld(), 0) << "failing block " << k;
    EXPECT_TRUE(fake::Alerts().empty()) << "failing block " << k;
  }
  // A third request is never made: the call needs two blocks.
  fake::Reset();
  fake::FailGlobalBlockRequest(3);
  arcunpack::CreateDirectoryTree("D:\\out\\bg\\title.bmp", nullptr);
  EXPECT_EQ(fake::DirectoryRequests(), (Levels{"D:\\out\\", "D:\\out\\bg\\"}));
  EXPECT_EQ(fake::GlobalBlocksHeld(), 0);
}

}  // namespace
