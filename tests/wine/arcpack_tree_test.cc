// SPDX-License-Identifier: MIT
// arcpack.exe --extract under wine makes the tree arcunpack.exe makes, by
// the Windows rules both follow: one directory for names that differ in
// case only, devices and ".." left out, code page 932 names as stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;

struct TreeCase {
  const char* what;
  std::vector<Entry> entries;
  int arcpackStatus;
};

TEST(WindowsArcpack, ExtractMakesArcunpacksTree) {
  const std::vector<TreeCase> cases = {
      {"flat and nested",
       {{"readme.txt", "r"}, {"cg\\title.bmp", std::string(5000, 't')},
        {"cg\\chara\\face01.bmp", "f"}, {"se\\click.wav", ""}},
       0},
      // 表紙 and ソフト, whose second bytes are 0x5C.
      {"code page 932 names",
       {{"scenario\\\x95\x5c\x8e\x86.txt", "cover"},
        {"\x83\x5c\x83\x74\x83\x67\\a.txt", "soft"}},
       0},
      {"directories that differ in case",
       {{"CG\\a.txt", "upper"}, {"cg\\b.txt", "lower"}, {"Cg\\a.txt", "last"}},
       0},
      {"slashes, and a later entry of the same name",
       {{"a/b.txt", "first"}, {"a\\b.txt", "second"}},
       0},
      {"devices and .. left out",
       {{"cg\\CON.txt", "con"}, {"nul.bin", "nul"}, {"..\\up.txt", "up"},
        {"kept.txt", "kept"}},
       1},
      // A device as a directory would send the file to the device; a colon
      // makes a drive or, on NTFS, a hidden stream of another file.
      {"devices as directories and colons left out",
       {{"nul\\x.txt", "n"}, {"COM1\\y.txt", "c"}, {"kept.txt", "kept"},
        {"kept.txt:evil", "e"}, {"C:x.bin", "d"}},
       1},
      // One file for both, the later entry's bytes, and a word on stderr.
      {"names that differ in case only",
       {{"A.txt", "first"}, {"a.txt", "second"}},
       0},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                          archive_writer::BuildArchive(c.entries)));
    const RunResult unpacked =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "game.arc\nref\n0\n");
    ASSERT_EQ(unpacked.exitStatus, 1) << unpacked.err;
    const RunResult run =
        RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--extract", "game.arc", "out"});
    EXPECT_EQ(run.exitStatus, c.arcpackStatus) << run.err;
    EXPECT_NE(ListTree(dir.Join("ref")), "");
    EXPECT_EQ(ListTreeWithContents(dir.Join("out")),
              ListTreeWithContents(dir.Join("ref")));
  }
}

TEST(WindowsArcpack, SampleArchiveGivesArcunpacksTree) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("s.arc"), ReadWholeFile(SAMPLE_ARCHIVE)));
  ASSERT_EQ(RunWithInput(ARCUNPACK_BINARY, dir.path(), "s.arc\nref\n0\n").exitStatus, 1);
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"-x", "s.arc", "out"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ListTreeWithContents(dir.Join("out")), ListTreeWithContents(dir.Join("ref")));
}

}  // namespace
