// SPDX-License-Identifier: MIT
// Where a run may write and what it says about what it could not: save
// paths that would leave the save directory, links left below it, a disk
// that fills up while a terminal is attached, and names that would drive
// the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;
using fixtures::WorkedExample;

using expected::CountLine;
using expected::NotExtracted;
using expected::NotExtractedAlert;
using expected::Progress;
using expected::Prompts;

const std::string LinkInPath = "a symbolic link lies in its path";

bool PseudoTerminalsAvailable() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  close(master);
  return true;
}

// An empty save path would put every entry under the root; one that ends in
// a lone lead byte takes the joining backslash into its last character, so
// the entries would land beside the save directory. The run stops before
// it looks at the archive.
TEST(SavePath, OneThatCannotHoldTheEntriesStopsTheDialogue) {
  const struct {
    const char* what;
    std::string savePath;
  } cases[] = {
      {"empty", ""},
      {"a lone lead byte", "\x95"},
      {"ending in a lone lead byte", "out\x95"},
      // 出力 in UTF-8, as a pipe sends it: its last byte, 0x9B, is a lead
      // byte in code page 932.
      {"UTF-8 through a pipe", "\xe5\x87\xba\xe5\x8a\x9b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), WorkedExample()));
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\n" + c.savePath + "\n0\n");
    EXPECT_EQ(run.out, Prompts);
    EXPECT_EQ(run.err, "[Error!] Bad Save Path!\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
  }
  // A whole double-byte character at the end is a name like any other.
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), WorkedExample()));
  const RunResult run =
      RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\x95\x5c\n0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out\xe8\xa1\xa8/cg/a.bmp")),
            std::string(100, 'a'));
}

// Links left in the save directory by an earlier run or another user: a
// link to a file and a second hard link are replaced by new files, and
// nothing is written through a link to a directory. The files and the
// directory they lead to stay as they were.
TEST(Links, NoEntryIsWrittenThroughALinkBelowTheSavePath) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      BuildArchive({{"cg\\linked.bin", "new one"},
                    {"cg\\hard.bin", "new two"},
                    {"cg\\own.bin", "new three"},
                    {"se\\through.bin", "new four"},
                    {"se\\deep\\through.bin", "new five"},
                    {"after.bin", "new six"}})));
  ASSERT_EQ(mkdir(dir.Join("outside").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.Join("outside/dir").c_str(), 0777), 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("outside/victim"), "victim"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("outside/hard"), "hard"));
  ASSERT_EQ(chmod(dir.Join("outside/victim").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.Join("out").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.Join("out/cg").c_str(), 0777), 0);
  ASSERT_EQ(symlink("../../outside/victim", dir.Join("out/cg/linked.bin").c_str()),
            0);
  ASSERT_EQ(link(dir.Join("outside/hard").c_str(),
                 dir.Join("out/cg/hard.bin").c_str()),
            0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/cg/own.bin"), "old"));
  ASSERT_EQ(symlink("../outside/dir", dir.Join("out/se").c_str()), 0);

  const RunResult run = RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
  EXPECT_EQ(run.out, Prompts + CountLine("6") +
                         Progress("   1/   6", "out\\cg\\linked.bin") +
                         Progress("   2/   6", "out\\cg\\hard.bin") +
                         Progress("   3/   6", "out\\cg\\own.bin") +
                         Progress("   4/   6", "out\\se\\through.bin") +
                         Progress("   5/   6", "out\\se\\deep\\through.bin") +
                         Progress("   6/   6", "out\\after.bin"));
  EXPECT_EQ(run.err, NotExtracted("out\\se\\through.bin", LinkInPath) +
                         NotExtracted("out\\se\\deep\\through.bin", LinkInPath) +
                         NotExtractedAlert(2));
  EXPECT_EQ(run.exitStatus, 1);

  EXPECT_EQ(ReadWholeFile(dir.Join("outside/victim")), "victim");
  EXPECT_EQ(ReadWholeFile(dir.Join("outside/hard")), "hard");
  EXPECT_EQ(ListTree(dir.Join("outside")), "dir/\nhard\nvictim\n");
  struct stat info;
  ASSERT_EQ(lstat(dir.Join("out/cg/linked.bin").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  ASSERT_EQ(lstat(dir.Join("out/cg/hard.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/linked.bin")), "new one");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/hard.bin")), "new two");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/own.bin")), "new three");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/after.bin")), "new six");
}

// The save path is the user's own choice: links in it are followed.
TEST(Links, TheSavePathItselfMayLeadThroughLinks) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), WorkedExample()));
  ASSERT_EQ(mkdir(dir.Join("real").c_str(), 0777), 0);
  ASSERT_EQ(symlink("real", dir.Join("via").c_str()), 0);
  const RunResult run =
      RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nvia\\out\n0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("real/out/cg/a.bmp")), std::string(100, 'a'));
  EXPECT_EQ(ReadWholeFile(dir.Join("real/out/se/b.wav")), std::string(20, 'b'));
}

// A disk that fills up (a file-size limit here) with a terminal attached
// but the answers from a pipe, as in a batch loop started from a terminal:
// one "Write Failed!", one line per entry that did not fit, the count at
// the end, and no wait for a key that nobody will press.
TEST(NotExtracted, FullDiskIsToldOnceAndNoAlertWaitsForAPipe) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal";
  constexpr int Entries = 12;
  std::vector<Entry> entries;
  std::string progress;
  std::string lines;
  for (int i = 0; i < Entries; ++i) {
    const std::string name = "f" + std::to_string(100 + i) + ".bin";
    // Every third entry fits below the limit; the others do not.
    entries.push_back({name, std::string(i % 3 == 0 ? 100 : 3000, 'x')});
    char numbers[16];
    std::snprintf(numbers, sizeof numbers, "% 4d/% 4d", i + 1, Entries);
    progress += Progress(numbers, "out\\" + name);
    if (i % 3 != 0) {
      lines += NotExtracted("out\\" + name, "the write failed: File too large");
    }
  }
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), BuildArchive(entries)));
  RunLimits limits;
  limits.fileSizeLimit = 1000;
  limits.timeoutSeconds = 15;
  limits.attachTerminal = true;
  const RunResult run =
      RunWithLimits(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n", limits);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, Prompts + CountLine(std::to_string(Entries)) + progress);
  const std::string first = lines.substr(0, lines.find('\n') + 1);
  EXPECT_EQ(run.err, first + "[Error] Write Failed!\n" +
                         lines.substr(first.size()) + NotExtractedAlert(8));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/f100.bin")), std::string(100, 'x'));
  EXPECT_EQ(ReadWholeFile(dir.Join("out/f101.bin")), std::string(1000, 'x'));
}

// On a terminal a name's control bytes are shown escaped, on the progress
// line and on standard error alike; the file still gets the name's bytes.
TEST(Terminal, ControlBytesInNamesAreShownEscaped) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal";
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      BuildArchive({{"\x1b]0;owned\x07.bin", "1"},
                    {"..\\\x1b[2J\rLoading.bin", "2"},
                    {"del\x7f.bin", "3"}})));
  const RunResult run = RunOnTerminal(
      ARCUNPACK_BINARY, dir.path(), "C",
      {{"LoadFile--->", "a.arc\n"},
       {"SavePath--->", "out\n0\n"},
       // Here the answers come from the terminal, so the closing alert
       // waits for Enter.
       {"(press Enter)", "\n"}},
      10);
  EXPECT_NE(run.out.find("Loading : No.   1/   3 -->out\\\\x1b]0;owned\\x07.bin\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Loading : No.   3/   3 -->out\\del\\x7f.bin\r\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("arcunpack: ..\\\\x1b[2J\\x0dLoading.bin: "
                         "the name leads outside the save path\r\n"),
            std::string::npos);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  EXPECT_EQ(run.out.find('\x7f'), std::string::npos);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/\x1b]0;owned\x07.bin")), "1");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/del\x7f.bin")), "3");
}

}  // namespace
