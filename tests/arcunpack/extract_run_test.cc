// SPDX-License-Identifier: MIT
#include "arcunpack/extract_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

class ExtractRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    fake::MakeRealDirectories(true);
  }
  void TearDown() override { fake::Reset(); }

  std::string WriteArchive(const std::vector<std::string>& names) const {
    std::vector<archive_writer::Entry> entries;
    for (const std::string& name : names) entries.push_back({name, "of " + name});
    const std::string path = dir_.Join("a.arc");
    EXPECT_TRUE(archive_writer::WriteFile(path, archive_writer::BuildArchive(entries)));
    return path;
  }
  // Windows-style below the temporary directory, as a user would type it.
  std::string SavePath() const { return dir_.path() + "\\out"; }
  // Every CreateDirectoryTree call asks for the top level first, so counting
  // that level counts the calls.
  long TreeCalls() const {
    const std::vector<std::string>& requests = fake::DirectoryRequests();
    return std::count(requests.begin(), requests.end(), dir_.path() + "\\");
  }

  TempDir dir_;
};

TEST_F(ExtractRun, AsksForDirectoriesOnlyWhereTheDirectoryPartChanges) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    long calls;
  } cases[] = {
      {"grouped", {"cg\\a1.bmp", "cg\\a2.bmp", "se\\b1.wav", "se\\b2.wav"}, 2},
      {"interleaved a, b, a", {"cg\\a1.bmp", "se\\b1.wav", "cg\\a2.bmp"}, 3},
      {"ASCII case only", {"cg\\a1.bmp", "CG\\a2.bmp", "Cg\\a3.bmp"}, 3},
      {"same leaf, other parent", {"x\\cg\\a1.bmp", "y\\cg\\a2.bmp"}, 2},
      {"a deeper level", {"cg\\a1.bmp", "cg\\sub\\a2.bmp", "cg\\a3.bmp"}, 3},
      {"all in the save path", {"first.bin", "second.bin", "third.bin"}, 1},
      {"a skipped slot between", {"cg\\a1.bmp", "..\\x1.bmp", "cg\\a2.bmp"}, 2},
      {"a skipped first slot", {"..\\x1.bmp", "cg\\a1.bmp", "cg\\a2.bmp"}, 1},
  };
  for (const auto& c : cases) {
    // The directory pass does not depend on where extraction starts.
    for (const std::string& answer : {std::string("0"), std::to_string(c.names.size())}) {
      SCOPED_TRACE(std::string(c.what) + ", answer " + answer);
      fake::Reset();
      fake::MakeRealDirectories(true);
      fake::SetConsoleInput(answer + "\n");
      EXPECT_TRUE(arcunpack::ExtractArchive(WriteArchive(c.names).c_str(),
                                            SavePath().c_str()));
      EXPECT_EQ(TreeCalls(), c.calls);
    }
  }
}

TEST_F(ExtractRun, CopyBufferFailureComesAfterItsLineAndTheRunGoesOn) {
  const std::string archive = WriteArchive({"cg\\one.bin", "cg\\two.bin", "se\\three.bin"});
  fake::Reset();
  fake::MakeRealDirectories(true);
  fake::SetConsoleInput("0\n");
  // The table takes the first TableCapacity blocks; the first copy buffer is next.
  fake::FailLocalBlockRequest(3001);
  EXPECT_TRUE(arcunpack::ExtractArchive(archive.c_str(), SavePath().c_str()));

  const std::string top = dir_.path() + "\\";
  const std::string out = top + "out\\";
  const std::vector<std::string> expected = {
      "dir:" + top,
      "dir:" + out,
      "dir:" + out + "cg\\",
      "dir:" + top,
      "dir:" + out,
      "dir:" + out + "se\\",
      "out:Loading : No.   1/   3 -->" + out + "cg\\one.bin\n",
      "alert:Memory Getter Is Failed!",
      "err:arcunpack: " + out + "cg\\one.bin: no copy buffer\n",
      "out:Loading : No.   2/   3 -->" + out + "cg\\two.bin\n",
      "out:Loading : No.   3/   3 -->" + out + "se\\three.bin\n",
      "alert:Entries Not Extracted: 1",
  };
  // The temporary directory's own parents are asked for too: left out.
  std::vector<std::string> events;
  for (const std::string& event : fake::Events()) {
    if (event.rfind("dir:", 0) != 0 || event.rfind("dir:" + top, 0) == 0) {
      events.push_back(event);
    }
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].substr(0, 5), "out:3");  // the count line
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()), expected);
  ASSERT_EQ(fake::Alerts().size(), 2u);
  EXPECT_EQ(fake::Alerts()[0].caption, "Error");
  EXPECT_EQ(fake::Alerts()[1].caption, "Error");

  EXPECT_FALSE(PathExists(dir_.Join("out/cg/one.bin")));
  EXPECT_EQ(ReadWholeFile(dir_.Join("out/cg/two.bin")), "of cg\\two.bin");
  EXPECT_EQ(ReadWholeFile(dir_.Join("out/se/three.bin")), "of se\\three.bin");
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  EXPECT_EQ(fake::GlobalBlocksHeld(), 0);
}

TEST_F(ExtractRun, TableWithoutMemoryEndsTheRunBeforeTheArchiveIsProbed) {
  for (const int failing : {1, 2, 3000}) {
    SCOPED_TRACE("block request " + std::to_string(failing));
    fake::Reset();
    fake::FailLocalBlockRequest(failing);
    EXPECT_FALSE(arcunpack::ExtractArchive(dir_.Join("missing.arc").c_str(),
                                           SavePath().c_str()));
    ASSERT_EQ(fake::Alerts().size(), 1u);
    EXPECT_EQ(fake::Alerts()[0].text, "Memory Failed!");
    EXPECT_EQ(fake::Alerts()[0].caption, "Error");
    EXPECT_EQ(fake::ConsoleOutput(), "");
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }
}

TEST_F(ExtractRun, UnreadIndexEndsTheRunWithoutCountLineAndReleasesTheTable) {
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("short.arc"), "ARC"));
  const struct {
    std::string archive;
    std::string alert;
    std::string caption;
  } cases[] = {
      {dir_.Join("missing.arc"), "File Not Found!", "Error!"},
      {dir_.Join("short.arc"), "Broken Archive!", "Error!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    fake::Reset();
    fake::SetConsoleInput("0\n");
    EXPECT_FALSE(
        arcunpack::ExtractArchive(c.archive.c_str(), SavePath().c_str()));
    ASSERT_EQ(fake::Alerts().size(), 1u);
    EXPECT_EQ(fake::Alerts()[0].text, c.alert);
    EXPECT_EQ(fake::Alerts()[0].caption, c.caption);
    EXPECT_EQ(fake::ConsoleOutput(), "");
    EXPECT_TRUE(fake::DirectoryRequests().empty());
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }
}

TEST(ConvertStartAnswer, ReadsALeadingDecimalNumber) {
  const struct {
    std::string answer;
    int start;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"x5", 0},
      {"\xef\xbc\x95", 0},  // a full-width digit is no digit
      {"+", 0},
      {"-", 0},
      {"0", 0},
      {"1", 1},
      {"  +7", 7},
      {" \t\n\v\f\r9", 9},
      {"12abc", 12},
      {"007", 7},
      {"5 6", 5},
      {"1e3", 1},
      {"0x10", 0},
      {"+ 7", 0},
      {"+-7", 0},
      {"-0", 0},
      {"-3", 0},
      {"-2147483648", 0},
      {"-99999999999999999999", 0},
      {"2147483646", 2147483646},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"4294967297", INT_MAX},  // would wrap to 1 in 32 bits
      {"99999999999999999999999999", INT_MAX},
      {"00000000000000000000000000042", 42},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arcunpack::ConvertStartAnswer(c.answer.c_str()), c.start)
        << "answer \"" << c.answer << "\"";
  }
}

// Where names ignore case, CG is cg and one call serves both; where they do
// not, each spelling is a directory of its own and must be made.
TEST_F(ExtractRun, CaseOnlyChangesCountAsChangesWhereNamesKeepCase) {
  for (const bool ignoreCase : {true, false}) {
    SCOPED_TRACE(ignoreCase ? "names ignore case" : "names keep case");
    const std::string archive =
        WriteArchive({"cg\\a1.bmp", "CG\\a2.bmp", "Cg\\a3.bmp", "se\\b.wav"});
    fake::Reset();
    fake::SetNamesIgnoreCase(ignoreCase);
    fake::SetConsoleInput("0\n");
    EXPECT_TRUE(arcunpack::ExtractArchive(archive.c_str(), SavePath().c_str()));
    EXPECT_EQ(TreeCalls(), ignoreCase ? 2 : 4);
    const std::string out = dir_.path() + "\\out\\";
    const std::vector<std::string>& requests = fake::DirectoryRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), out + "CG\\"),
              ignoreCase ? 0 : 1);
  }
}

TEST(SameDirectory, FoldsOnlyTheAsciiCapitals) {
  const struct {
    const char* left;
    const char* right;
    bool same;
  } cases[] = {
      {"", "", true},
      {"out\\cg\\", "out\\cg\\", true},
      {"OUT\\CG\\", "out\\cg\\", true},
      {"out\\cg\\", "OUT\\CG\\", true},
      {"AZ\\", "az\\", true},
      {"out\\cg\\", "out\\cg", false},
      {"out\\cg", "out\\cg\\", false},
      {"out\\cg\\", "out\\ch\\", false},
      {"out\\", "", false},
      {"@\\", "`\\", false},   // 0x40 and 0x60 stand just outside A to Z
      {"[\\", "{\\", false},   // 0x5B and 0x7B likewise
      {"\xc1\\", "\xe1\\", false},  // no fold above ASCII
      {"out/cg\\", "out\\cg\\", false},
      // Also as the second byte of a double-byte character.
      {"\x83\x41\\", "\x83\x61\\", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arcunpack::SameDirectory(c.left, c.right, true), c.same)
        << "\"" << c.left << "\" and \"" << c.right << "\"";
    EXPECT_EQ(arcunpack::SameDirectory(c.left, c.right, false),
              std::string(c.left) == c.right)
        << "\"" << c.left << "\" and \"" << c.right << "\" without folding";
  }
}

}  // namespace
