// SPDX-License-Identifier: MIT
// Archives whose index cannot be read: each must end the run with its alert
// and exit status 0 before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;
using archive_writer::PlaceOf;
using fixtures::WorkedExample;
using fixtures::WorkedExampleEntries;

using expected::Prompts;

// Starts from a readable archive and swaps in one value, so a failure comes from that value. The
// table's cases treat entry 0's offset as the end of the index.
std::string WithEntry0Offset(std::uint32_t offset) {
  return archive_writer::WithField(
      WorkedExample(), PlaceOf(WorkedExampleEntries(), 0).offsetField, offset);
}

// Entries with empty contents, so an archive of thousands stays small and only their count
// matters.
std::vector<Entry> NumberedEntries(int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    // Adding 10000 and dropping the first digit pads the number with zeros: 0 gives "10000" and
    // f0000.bin, 3000 gives "13000" and f3000.bin. Names repeat from a count of 10001 on.
    entries.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  return entries;
}

struct BrokenCase {
  const char* name;
  std::string bytes;
  std::string alert;  // the line on standard error
  // When true, bytes is ignored and a.arc is made with mkdir. The default lets the other rows
  // leave it out.
  bool directory = false;  // the archive path names a directory instead
};

std::vector<BrokenCase> BrokenArchives() {
  const std::string example = WorkedExample();
  // Places come from the same entries as the example, so the cuts below follow its layout. The
  // literal offsets 30, 20 and 500 do not: check them again if the example's entries change.
  const archive_writer::Place entry0 = PlaceOf(WorkedExampleEntries(), 0);
  const archive_writer::Place entry1 = PlaceOf(WorkedExampleEntries(), 1);
  // substr stops at the end of the string, so a length past it would give back the whole, readable
  // example and the case would test nothing.
  const auto cut = [&example](std::size_t length) {
    return example.substr(0, length);
  };
  const std::string broken = "[Error!] Broken Archive!\n";
  return {
      {"empty file", "", broken},
      {"cut in the header", cut(entry0.lead - 1), broken},
      {"cut in entry 0's lead bytes", cut(entry0.lead + 3), broken},
      {"cut in entry 0's offset field", cut(entry0.offsetField + 2), broken},
      {"cut in entry 0's size field", cut(entry0.sizeField + 3), broken},
      {"cut inside a short name", cut(entry0.name + 3), broken},
      {"cut after a name of four bytes", cut(entry0.name + 4), broken},
      {"cut inside a name of five bytes", cut(entry0.name + 5), broken},
      {"cut after entry 0", cut(entry1.lead), broken},
      {"cut in entry 1's fields", cut(entry1.offsetField + 2), broken},
      {"cut inside entry 1's short name", cut(entry1.name + 3), broken},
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
    // A new directory for each case, since the listing below must match exactly and a.arc is made
    // anew.
    TempDir dir;
    if (c.directory) {
      ASSERT_EQ(mkdir(dir.Join("a.arc").c_str(), 0777), 0);
    } else {
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), c.bytes));
    }
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
    // No count line follows the prompts: the run ends before it reports how many entries there
    // are.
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
    // The last answer equals the number of entries, so no entry is unpacked: no Loading line is
    // expected and out stays empty.
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n3000\n");
    EXPECT_EQ(run.out, Prompts + expected::CountLine("3000"));
    EXPECT_EQ(run.err, "");
    // A run that gets past the index ends with 1, whereas the alerts above end with 0.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()), "a.arc\nout/\n");
  }
  {
    SCOPED_TRACE("a path of 126 characters");
    TempDir dir;
    // The limit counts the save path too: "out\" is 4 characters, "cg\" 3 and the name 119,
    // together 126. The table's name of 120 makes 127.
    const std::string name = "cg\\" + std::string(119, 'n');
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), archive_writer::BuildArchive({{name, "n"}})));
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
    EXPECT_EQ(run.out, Prompts + expected::CountLine("1") +
                           "Loading : No.   1/   1 -->out\\" + name + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 1);
    // The progress line keeps the archive's backslash, while on disk cg is a directory.
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/" + std::string(119, 'n'))), "n");
  }
}

}  // namespace
