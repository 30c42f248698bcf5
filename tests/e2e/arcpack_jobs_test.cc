// SPDX-License-Identifier: MIT
// arcpack --extract with writers side by side gives what one stream gives:
// the same tree, bytes, messages in archive order and exit status, also
// where entries fail, repeat a name or meet what a neighbour left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/distinct_bytes.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

// Many entries of every size class, with failures among them: names that
// lead outside, a range past the end, a directory blocked by a file, names
// taken twice, and a FIFO and a link waiting at entries' names.
std::string MixedArchive() {
  std::vector<Entry> entries;
  for (int i = 0; i < 400; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "d%02d\\f%03d.bin", i % 17, i);
    const std::size_t size = i % 50 == 0   ? 3 * 1024 * 1024 + i
                             : i % 7 == 0 ? 40000 + i
                                          : static_cast<std::size_t>(i % 13) * 997;
    entries.push_back({name, DistinctBytes(i, size)});
    if (i == 100) entries.push_back({"..\\up.txt", "up"});
    if (i == 150) entries.push_back({"blocked\\x.bin", "x"});
    // Right after a large entry of the same name, so a writer of its own
    // would finish first.
    if (i == 200) entries.push_back({"d13\\f200.bin", "the later one wins"});
    if (i == 250) entries.push_back({"waiting\\fifo.bin", "f"});
    if (i == 300) entries.push_back({"waiting\\link.bin", "l"});
  }
  // A name at the end of a run of small entries one writer takes together,
  // taken again after a large entry another writer takes: without care the
  // later one is made first, and the earlier one wins.
  for (int group = 0; group < 6; ++group) {
    const std::string dir = "g" + std::to_string(group) + "\\";
    for (int i = 0; i < 60; ++i) {
      entries.push_back({dir + "s" + std::to_string(i) + ".bin", DistinctBytes(i, 1000)});
    }
    entries.push_back({dir + "twice.bin", "the earlier one"});
    entries.push_back({dir + "large.bin", DistinctBytes(group, 2 * 1024 * 1024)});
    entries.push_back({dir + "twice.bin", "the later one"});
  }
  entries.push_back({"last\\past.bin", "cut"});
  const std::string bytes = BuildArchive(entries);
  // The last entry's size runs one byte past the end.
  const std::size_t sizeField =
      archive_writer::PlaceOf(entries, entries.size() - 1).sizeField;
  return archive_writer::WithField(
      bytes, sizeField, archive_writer::FieldAt(bytes, sizeField) + 1);
}

void Prepare(const TempDir& dir, const std::string& archive) {
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), archive));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/blocked"), "a file"));
  ASSERT_TRUE(MakeDir(dir.Join("out/waiting")));
  ASSERT_EQ(mkfifo(dir.Join("out/waiting/fifo.bin").c_str(), 0666), 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("outside.txt"), "outside"));
  ASSERT_EQ(symlink("../../outside.txt", dir.Join("out/waiting/link.bin").c_str()), 0);
}

TEST(ArcpackJobs, WritersSideBySideGiveWhatOneStreamGives) {
  const std::string archive = MixedArchive();
  TempDir one;
  Prepare(one, archive);
  RunLimits limits;
  limits.timeoutSeconds = 60;
  const RunResult single = RunWithLimits(ARCPACK_BINARY, one.path(), "", limits,
                                         {"-x", "-v", "-j", "1", "a.arc", "out"});
  ASSERT_FALSE(single.timedOut);
  EXPECT_EQ(single.exitStatus, 1);
  EXPECT_NE(single.err.find("arcpack: out/blocked: cannot make the directory"),
            std::string::npos)
      << single.err;
  EXPECT_NE(single.err.find("arcpack: out/last/past.bin: the archive ends inside"),
            std::string::npos);
  EXPECT_EQ(ReadWholeFile(one.Join("out/d13/f200.bin")), "the later one wins");
  EXPECT_EQ(ReadWholeFile(one.Join("outside.txt")), "outside");
  EXPECT_EQ(ReadWholeFile(one.Join("out/g0/twice.bin")), "the later one");
  const std::string tree = ListTreeWithContents(one.Join("out"));
  for (const char* jobs : {"2", "8", "32"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    TempDir many;
    Prepare(many, archive);
    const RunResult run = RunWithLimits(ARCPACK_BINARY, many.path(), "", limits,
                                        {"-x", "-v", "-j", jobs, "a.arc", "out"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, single.exitStatus);
    EXPECT_EQ(run.err, single.err);
    EXPECT_EQ(run.out, single.out);
    EXPECT_TRUE(ListTreeWithContents(many.Join("out")) == tree)
        << "the trees differ";
    EXPECT_EQ(ReadWholeFile(many.Join("outside.txt")), "outside");
  }
}

// Under a low limit of open files, writers side by side would each meet
// it: fewer of them go, and what one stream writes is written.
TEST(ArcpackJobs, UnderALowLimitOfOpenFilesWritersGiveWhatOneStreamGives) {
  std::vector<Entry> entries;
  for (int i = 0; i < 2999; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "d%02d\\f%04d.bin", i % 30, i);
    entries.push_back({name, DistinctBytes(i, static_cast<std::size_t>(i % 7) * 3000)});
    if (i == 1500) entries.push_back({"blocked\\x.bin", "x"});
  }
  const std::string archive = BuildArchive(entries);
  for (const int limit : {8, 14}) {
    SCOPED_TRACE("at most " + std::to_string(limit) + " open files");
    RunLimits limits;
    limits.openFilesLimit = limit;
    std::string tree;
    RunResult single;
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      TempDir dir;
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), archive));
      ASSERT_TRUE(MakeDir(dir.Join("out")));
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/blocked"), "a file"));
      const RunResult run = RunWithLimits(ARCPACK_BINARY, dir.path(), "", limits,
                                          {"-x", "-j", jobs, "a.arc", "out"});
      ASSERT_FALSE(run.timedOut);
      if (jobs[0] == '1') {
        single = run;
        tree = ListTreeWithContents(dir.Join("out"));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err,
                  "arcpack: out/blocked: cannot make the directory: Not a "
                  "directory\n"
                  "arcpack: out/blocked/x.bin: its directory was not made: "
                  "out/blocked\n");
        continue;
      }
      EXPECT_EQ(run.exitStatus, single.exitStatus);
      EXPECT_EQ(run.err, single.err);
      EXPECT_TRUE(ListTreeWithContents(dir.Join("out")) == tree)
          << "the trees differ";
    }
  }
}

TEST(ArcpackJobs, TakesOnlyANumberOfWritersFromOneTo32) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"),
                                        BuildArchive({{"one.txt", "1"}})));
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-x", "-j", "0", "a.arc", "o1"}, 2},
      {{"-x", "-j", "x", "a.arc", "o2"}, 2},
      {{"-x", "-j", "-1", "a.arc", "o3"}, 2},
      {{"-x", "-j", "33", "a.arc", "o4"}, 2},
      {{"-x", "-j", "4x", "a.arc", "o5"}, 2},
      {{"-x", "--jobs=", "a.arc", "o6"}, 2},
      {{"-x", "a.arc", "o7", "-j"}, 2},
      {{"-d", "-j", "2", "a.arc", "o8"}, 2},
      {{"-x", "-j", "1", "a.arc", "o9"}, 0},
      {{"-x", "-j32", "a.arc", "o10"}, 0},
      {{"-x", "--jobs=3", "a.arc", "o11"}, 0},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    SCOPED_TRACE(what);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", c.args);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
    } else {
      EXPECT_EQ(run.err, "");
    }
    const std::string made = c.args[c.args.size() - 1];
    if (c.status == 0) {
      EXPECT_EQ(ReadWholeFile(dir.Join(made + "/one.txt")), "1");
      std::remove(dir.Join(made + "/one.txt").c_str());
      rmdir(dir.Join(made).c_str());
    }
  }
}

}  // namespace
