// SPDX-License-Identifier: MIT
// arcpack.exe --extract with writers side by side gives what one writer
// gives: the same tree and bytes, messages and exit status. Every writer
// reads the one archive stream at once, so bytes read at another writer's
// offset show here; nothing needs a FIFO or a link, which Windows has not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/distinct_bytes.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;

// Large entries of distinct bytes among many small ones, a directory a
// plain file blocks, and a last entry whose range runs past the end.
std::string MixedArchive() {
  std::vector<Entry> entries;
  for (int i = 0; i < 240; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "d%02d\\f%03d.bin", i % 11, i);
    const std::size_t size = i % 40 == 0  ? 3 * 1024 * 1024 + i
                             : i % 9 == 0 ? 300000 + i
                                          : static_cast<std::size_t>(i % 13) * 997;
    entries.push_back({name, DistinctBytes(static_cast<std::uint32_t>(i), size)});
    if (i == 120) entries.push_back({"blocked\\x.bin", "x"});
  }
  entries.push_back({"last\\past.bin", DistinctBytes(999, 5000)});
  const std::string bytes = archive_writer::BuildArchive(entries);
  const std::size_t sizeField =
      archive_writer::PlaceOf(entries, entries.size() - 1).sizeField;
  return archive_writer::WithField(
      bytes, sizeField, archive_writer::FieldAt(bytes, sizeField) + 1);
}

struct Extracted {
  RunResult run;
  std::string tree;
};

Extracted Extract(const std::string& archive, const std::vector<std::string>& jobs) {
  TempDir dir;
  Extracted got;
  if (!archive_writer::WriteFile(dir.Join("a.arc"), archive) ||
      !MakeDir(dir.Join("out")) ||
      !archive_writer::WriteFile(dir.Join("out/blocked"), "a file")) {
    ADD_FAILURE() << "cannot prepare " << dir.path();
    return got;
  }
  std::vector<std::string> arguments = {"-x", "-v"};
  arguments.insert(arguments.end(), jobs.begin(), jobs.end());
  arguments.push_back("a.arc");
  arguments.push_back("out");
  RunLimits limits;
  limits.timeoutSeconds = 300;
  got.run = RunWithLimits(ARCPACK_BINARY, dir.path(), "", limits, arguments);
  got.tree = ListTreeWithContents(dir.Join("out"));
  return got;
}

// -j 1 against 2, 8 and the default (one per processor, at most 8).
void ExpectEveryCountGivesWhatOneGives(const std::string& archive) {
  const Extracted single = Extract(archive, {"-j", "1"});
  ASSERT_FALSE(single.run.timedOut);
  const std::vector<std::vector<std::string>> counts = {
      {"-j", "2"}, {"-j", "8"}, {}};
  for (const auto& jobs : counts) {
    SCOPED_TRACE(jobs.empty() ? std::string("the default") : "-j " + jobs[1]);
    const Extracted many = Extract(archive, jobs);
    ASSERT_FALSE(many.run.timedOut);
    EXPECT_EQ(many.run.exitStatus, single.run.exitStatus);
    EXPECT_EQ(many.run.err, single.run.err);
    EXPECT_EQ(many.run.out, single.run.out);
    EXPECT_TRUE(many.tree == single.tree) << "the trees differ";
  }
}

TEST(WindowsArcpackWriters, SideBySideGiveWhatOneWriterGives) {
  const std::string archive = MixedArchive();
  const Extracted single = Extract(archive, {"-j", "1"});
  EXPECT_EQ(single.run.exitStatus, 1);
  EXPECT_NE(single.run.err.find("blocked"), std::string::npos) << single.run.err;
  EXPECT_NE(single.run.err.find("past.bin: the archive ends inside"),
            std::string::npos)
      << single.run.err;
  EXPECT_NE(single.tree.find("d00/f000.bin = " + DistinctBytes(0, 3 * 1024 * 1024)),
            std::string::npos);
  ExpectEveryCountGivesWhatOneGives(archive);
}

// Windows takes a trailing dot away and ignores case: each pair is one
// file, whose bytes must be one entry's whole, the later one's.
TEST(WindowsArcpackWriters, NamesWindowsTakesForOneFile) {
  const std::string archive = archive_writer::BuildArchive({
      {"big.bin", std::string(8 * 1024 * 1024, 'A')},
      {"abc.txt", "lower"},
      {"small.txt", "s"},
      {"big.bin.", std::string(8 * 1024 * 1024, 'B')},
      {"ABC.TXT", "UPPER"},
  });
  ExpectEveryCountGivesWhatOneGives(archive);
}

}  // namespace
