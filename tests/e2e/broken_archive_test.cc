// Archives whose index cannot be read: each must end the run with its alert
// and exit status 0 before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;

using expected::Prompts;

// 46 bytes of index (names end at 25 and 46), then 100 + 20 bytes of data.
std::string WorkedExample() {
  return archive_writer::BuildArchive(
      {{"cg\\a.bmp", std::string(100, 'a')}, {"se\\b.wav", std::string(20, 'b')}});
}

std::string WithEntry0Offset(std::uint32_t offset) {
  std::string bytes = WorkedExample();
  std::string field;
  archive_writer::AppendField(&field, offset);
  bytes.replace(8, 4, field);
  return bytes;
}

std::vector<Entry> NumberedEntries(int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  return entries;
}

struct BrokenCase {
  const char* name;
  std::string bytes;
  std::string alert;  // the line on standard error
  bool directory = false;  // the archive path names a directory instead
};

std::vector<BrokenCase> BrokenArchives() {
  const std::string example = WorkedExample();
  const std::string broken = "[Error!] Broken Archive!\n";
  return {
      {"empty file", "", broken},
      {"cut in the header", example.substr(0, 2), broken},
      {"cut in entry 0's lead bytes", example.substr(0, 6), broken},
      {"cut in entry 0's offset field", example.substr(0, 10), broken},
      {"cut in entry 0's size field", example.substr(0, 15), broken},
      {"cut inside a short name", example.substr(0, 19), broken},
      {"cut after a name of four bytes", example.substr(0, 20), broken},
      {"cut inside a name of five bytes", example.substr(0, 21), broken},
      {"cut after entry 0", example.substr(0, 25), broken},
      {"cut in entry 1's fields", example.substr(0, 31), broken},
      {"cut inside entry 1's short name", example.substr(0, 40), broken},
      {"index end inside entry 1", WithEntry0Offset(30), broken},
      {"index end inside entry 0's name", WithEntry0Offset(20), broken},
      {"index end zero", WithEntry0Offset(0), broken},
      {"index end past the end of the file", WithEntry0Offset(500), broken},
      {"index end at the largest offset", WithEntry0Offset(0xFFFFFFFFu), broken},
      {"a directory", "", "[Error!] Not A Regular File!\n", true},
      {"a text file", "This is a plain text file, not an archive.\n", broken},
      {"more than 3000 entries",
       archive_writer::BuildArchive(NumberedEntries(3001)),
       "[Error!] Too Many Entries!\n"},
      // The long one is last: nothing may be made for the entries before it.
      {"a path of 127 characters",
       archive_writer::BuildArchive(
           {{"cg\\a.bmp", "a"}, {"cg\\" + std::string(120, 'n'), "n"}}),
       "[Error!] Path Too Long!\n"},
  };
}

TEST(BrokenArchive, EachEndsWithItsAlertAndNothingOnDisk) {
  if (RunsUnderWine(ARCUNPACK_BINARY)) {
    GTEST_SKIP() << "Windows opens no directory as a file: not found, not "
                    "broken; WindowsRun.AlertsWithoutADesktopGoToStandardError "
                    "holds its answer";
  }
  for (const BrokenCase& c : BrokenArchives()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.directory) {
      ASSERT_EQ(mkdir(dir.Join("a.arc").c_str(), 0777), 0);
    } else {
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), c.bytes));
    }
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
    EXPECT_EQ(run.out, Prompts);
    EXPECT_EQ(run.err, c.alert);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ListTree(dir.path()), c.directory ? "a.arc/\n" : "a.arc\n");
  }
}

// One short of each limit above, so the table's cases fail for their reason.
TEST(BrokenArchive, IndexAtItsLimitsIsRead) {
  {
    SCOPED_TRACE("3000 entries");
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), archive_writer::BuildArchive(NumberedEntries(3000))));
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n3000\n");
    EXPECT_EQ(run.out, Prompts + expected::CountLine("3000"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()), "a.arc\nout/\n");
  }
  {
    SCOPED_TRACE("a path of 126 characters");
    TempDir dir;
    const std::string name = "cg\\" + std::string(119, 'n');
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), archive_writer::BuildArchive({{name, "n"}})));
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
    EXPECT_EQ(run.out, Prompts + expected::CountLine("1") +
                           "Loading : No.   1/   1 -->out\\" + name + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/" + std::string(119, 'n'))), "n");
  }
}

}  // namespace
