// SPDX-License-Identifier: MIT
// Entries whose names the system takes for one file: the later entry's
// bytes are in it, both tools say so with both names, writers side by side
// give what one stream gives, and --test tells every such pair. Under wine
// the Windows rules hold; natively the POSIX ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;

const bool Windows = RunsUnderWine(ARCPACK_BINARY);

struct SameFileCase {
  const char* what;
  std::vector<Entry> entries;
  /// Per entry: the index of the entry before it that last wrote the file
  /// it lands on here, or -1.
  std::vector<int> landsOn;
  /// Per entry: the earlier entry whose file it lands on by Windows's
  /// rules, which --test tells wherever it runs; or -1.
  std::vector<int> testTells;
  std::string tree;  // "path = bytes" lines, as ListTreeWithContents
};

// 81 E6, 87 9A and FA 5B are one character, ∵ (U+2235).
const char Because1[] = "\x81\xe6.txt";
const char Because2[] = "\x87\x9a.txt";
const char Because3[] = "\xfa\x5b.txt";

std::vector<SameFileCase> Cases() {
  std::vector<SameFileCase> cases = {
      {"one name in other spellings",
       {{"dir\\one.txt", "1a"}, {"dir\\\\one.txt", "1b"}, {"two.txt", "2a"},
        {".\\two.txt", "2b"}, {"dir\\four.txt", "4a"}, {"dir/four.txt", "4b"},
        {Because1, "3a"}, {Because2, "3b"}, {Because3, "3c"}},
       {-1, 0, -1, 2, -1, 4, -1, 6, 7},
       {-1, 0, -1, 2, -1, 4, -1, 6, 6},
       "dir/\ndir/four.txt = 4b\ndir/one.txt = 1b\ntwo.txt = 2b\n"
       "\xe2\x88\xb5.txt = 3c\n"},
      // Wine keeps its files under UTF-8 names, as Linux shows them. The
      // later entry's file is a new one, under the later name.
      {"names Windows takes for one",
       {{"abc.txt", "a"}, {"abc.txt.", "b"}, {"ABC.TXT", "c"},
        {"sub\\x.txt", "x"}, {"sub.\\x.txt", "y"},
        {"\x82\x81\x82\x82.txt", "fw"}, {"\x82\x60\x82\x61.txt", "FW"},
        {"\x83\xbf\x83\xc0.txt", "gr"}, {"\x83\x9f\x83\xa0.txt", "GR"},
        {"\x84\x70\x84\x71.txt", "cy"}, {"\x84\x40\x84\x41.txt", "CY"}},
       Windows ? std::vector<int>{-1, 0, 1, -1, 3, -1, 5, -1, 7, -1, 9}
               : std::vector<int>(11, -1),
       {-1, 0, 0, -1, 3, -1, 5, -1, 7, -1, 9},
       Windows ? "ABC.TXT = c\nsub/\nsub/x.txt = y\n"
                 "\xce\x91\xce\x92.txt = GR\n\xd0\x90\xd0\x91.txt = CY\n"
                 "\xef\xbc\xa1\xef\xbc\xa2.txt = FW\n"
               : "ABC.TXT = c\nabc.txt = a\nabc.txt. = b\nsub./\nsub./x.txt = y\n"
                 "sub/\nsub/x.txt = x\n"
                 "\xce\x91\xce\x92.txt = GR\n\xce\xb1\xce\xb2.txt = gr\n"
                 "\xd0\x90\xd0\x91.txt = CY\n\xd0\xb0\xd0\xb1.txt = cy\n"
                 "\xef\xbc\xa1\xef\xbc\xa2.txt = FW\n"
                 "\xef\xbd\x81\xef\xbd\x82.txt = fw\n"},
      // The same name twice: the later entry wins, as the archive says,
      // and only --test remarks on it.
      {"one name twice", {{"data.bin", "first"}, {"data.bin", "second"}},
       {-1, -1}, {-1, 0}, "data.bin = second\n"},
  };
  return cases;
}

// A path as a tool shows it: the save path "out", then the stored name as
// the tool writes it: arcpack in native form, on POSIX in UTF-8 with
// slashes, on Windows with backslashes.
std::string Shown(bool arcunpack, const std::string& stored) {
  if (arcunpack) return "out\\" + stored;
  std::string native = stored;
  if (Windows) {
    for (char& byte : native) {
      if (byte == '/') byte = '\\';
    }
    return "out\\" + native;
  }
  for (const char* form : {Because1, Because2, Because3}) {
    if (native == form) native = "\xe2\x88\xb5.txt";
  }
  for (char& byte : native) {
    if (byte == '\\') byte = '/';
  }
  return "out/" + native;
}

std::string Told(bool arcunpack, const std::string& later,
                 const std::string& earlier) {
  return std::string(arcunpack ? "arcunpack: " : "arcpack: ") +
         Shown(arcunpack, later) + ": the same file as " +
         Shown(arcunpack, earlier) +
         ", an earlier entry's; this entry's bytes replace it\n";
}

TEST(SameFile, TheLaterEntryWinsAndBothToolsSaySo) {
  for (const SameFileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    for (const char* tool : {"arcunpack", "-j 1", "-j 8"}) {
      SCOPED_TRACE(tool);
      const bool arcunpack = std::string(tool) == "arcunpack";
      TempDir dir;
      ASSERT_TRUE(archive_writer::WriteFile(
          dir.Join("a.arc"), archive_writer::BuildArchive(c.entries)));
      const RunResult run =
          arcunpack
              ? RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n")
              : RunWithInput(ARCPACK_BINARY, dir.path(), "",
                             {"-x", tool[3] == '1' ? "-j1" : "-j8", "a.arc",
                              "out"});
      std::string told;
      for (std::size_t i = 0; i < c.entries.size(); ++i) {
        if (c.landsOn[i] < 0) continue;
        told += Told(arcunpack, c.entries[i].name,
                     c.entries[static_cast<std::size_t>(c.landsOn[i])].name);
      }
      EXPECT_EQ(run.err, told);
      EXPECT_EQ(run.exitStatus, arcunpack ? 1 : 0);
      EXPECT_EQ(ListTreeWithContents(dir.Join("out")), c.tree);
    }
  }
}

TEST(SameFile, TestTellsEveryPairWindowsWouldWriteToOneFile) {
  for (const SameFileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), archive_writer::BuildArchive(c.entries)));
    const RunResult run =
        RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--test", "a.arc"});
    int pairs = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const int k = c.testTells[i];
      if (k < 0) continue;
      ++pairs;
      const std::string line =
          "a.arc, entry " + std::to_string(i + 1) + " (";
      const std::string other = "its stored name and that of entry " +
                                std::to_string(k + 1) + " (";
      const std::size_t at = run.err.find(line);
      ASSERT_NE(at, std::string::npos) << run.err;
      EXPECT_NE(run.err.find(other, at), std::string::npos) << run.err;
    }
    EXPECT_EQ(static_cast<int>(std::count(run.err.begin(), run.err.end(), '\n')),
              pairs)
        << run.err;
    EXPECT_EQ(run.exitStatus, pairs > 0 ? 1 : 0);
  }
}

}  // namespace
