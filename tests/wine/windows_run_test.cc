// SPDX-License-Identifier: MIT
// Whole runs of the Windows program under wine where Windows answers
// differently from Linux: the shared end-to-end tests hold the Linux answers
// and leave these cases out under wine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;
using fixtures::WorkedExample;
using fixtures::WorkedExampleEntries;
using expected::CountLine;
using expected::Progress;
using expected::Prompts;

void WriteArchive(const TempDir& dir, const std::vector<Entry>& entries) {
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"),
                                        archive_writer::BuildArchive(entries)));
}

// On a pipe the runtime's text mode makes CR LF of every line feed the tool
// writes, as any Windows console program's output: that is what a script
// reading it gets, and nothing else changes.
TEST(WindowsRun, StandardOutputEndsEveryLineWithCrLf) {
  TempDir dir;
  WriteArchive(dir, WorkedExampleEntries());
  const RunResult raw =
      RunWithInput(WINE_PROGRAM, dir.path(), "a.arc\nout\n0\n", {ARCUNPACK_BINARY});
  std::string expected;
  for (const char byte :
       Prompts + CountLine("2") + Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\se\\b.wav")) {
    if (byte == '\n') expected += '\r';
    expected += byte;
  }
  EXPECT_EQ(raw.out, expected);
  EXPECT_EQ(raw.exitStatus, 1);
  // The files themselves are raw bytes.
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/a.bmp")), std::string(100, 'a'));
}

struct WindowsCase {
  const char* what;
  std::vector<Entry> entries;
  std::string input;
  std::string progress;
  std::string tree;
  // Standard error begins with errStart and ends with errEnd; empty when
  // both are.
  std::string errStart = "";
  std::string errEnd = "";
};

TEST(WindowsRun, WritesWhereWindowsResolvesTheNames) {
  const WindowsCase cases[] = {
      // One directory for both: Windows takes CG for cg, and the directory
      // pass asks for it once.
      {"directories differing only in ASCII case",
       {{"cg\\a.bmp", "1"}, {"CG\\b.bmp", "2"}},
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\CG\\b.bmp"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/cg/b.bmp\n"},
      // Windows takes no line feed in a file name: that entry alone is lost.
      {"a line feed inside a name",
       {{"empty.bin", ""}, {"line\nfeed.bin", "x"}},
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\empty.bin") +
           Progress("   2/   2", "out\\line\nfeed.bin"),
       "a.arc\nout/\nout/empty.bin\n",
       // Then the runtime's message for the refused name.
       "arcunpack: out\\line\nfeed.bin: cannot create the file: ",
       "\n[Error] Entries Not Extracted: 1\n"},
      // Trailing blanks of a last level are dropped, so the archive is found.
      {"a blank after the archive path",
       WorkedExampleEntries(),
       "a.arc \nout\n0\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\se\\b.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n"},
      // Names that Windows would send to a device get no path and no line;
      // the same names are files on Linux.
      {"device names",
       {{"cg\\a.bmp", "1"},
        {"NUL.bin", "2"},
        {"cg\\CON.txt", "3"},
        {"COM1.dat", "4"},
        {"cg\\CONOUT$", "5"},
        {"CON\\x.bin", "6"},
        {"NULxx.bin", "7"},
        {"nul\\deeper\\x.txt", "8"}},
       "a.arc\nout\n0\n",
       Progress("   1/   8", "out\\cg\\a.bmp") +
           Progress("   7/   8", "out\\NULxx.bin"),
       "a.arc\nout/\nout/NULxx.bin\nout/cg/\nout/cg/a.bmp\n",
       "arcunpack: NUL.bin: the name leads outside the save path\n"
       "arcunpack: cg\\CON.txt: the name leads outside the save path\n"
       "arcunpack: COM1.dat: the name leads outside the save path\n"
       "arcunpack: cg\\CONOUT$: the name leads outside the save path\n"
       "arcunpack: CON\\x.bin: the name leads outside the save path\n"
       "arcunpack: nul\\deeper\\x.txt: the name leads outside the save path\n"
       "[Error] Entries Not Extracted: 6\n"},
      // A colon makes a drive or, on NTFS, a hidden stream of another file.
      {"colons in a name",
       {{"a.txt", "1"}, {"a.txt:evil", "2"}, {"C:x.bin", "3"}},
       "a.arc\nout\n0\n",
       Progress("   1/   3", "out\\a.txt"),
       "a.arc\nout/\nout/a.txt\n",
       "arcunpack: a.txt:evil: the name leads outside the save path\n"
       "arcunpack: C:x.bin: the name leads outside the save path\n"
       "[Error] Entries Not Extracted: 2\n"},
      // One file for both: the later one wins, name and bytes, and says so.
      {"names that differ in case only",
       {{"A.txt", "first"}, {"a.txt", "second"}},
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\A.txt") + Progress("   2/   2", "out\\a.txt"),
       "a.arc\nout/\nout/a.txt\n",
       "arcunpack: out\\a.txt: the same file as out\\A.txt, an earlier entry's; "
       "this entry's bytes replace it\n",
       ""},
  };
  for (const WindowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteArchive(dir, c.entries);
    const RunResult run = RunWithInput(ARCUNPACK_BINARY, dir.path(), c.input);
    EXPECT_EQ(run.out,
              Prompts + CountLine(std::to_string(c.entries.size())) + c.progress);
    EXPECT_EQ(run.err.compare(0, c.errStart.size(), c.errStart), 0) << run.err;
    EXPECT_GE(run.err.size(), c.errStart.size() + c.errEnd.size());
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.errEnd.size())),
              c.errEnd);
    if (c.errStart.empty() && c.errEnd.empty()) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()), c.tree);
  }
}

// An empty save path puts the entries at the root of the drive, and a bare
// drive ("C:" and the backslash) at that drive's root: both stop before
// the archive is read, and nothing lands on wine's drive C.
TEST(WindowsRun, AnEmptyOrDriveOnlySavePathStopsTheRun) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr || *prefix == 0) GTEST_SKIP() << "WINEPREFIX not set";
  for (const char* savePath : {"", "C:", "c:"}) {
    SCOPED_TRACE(std::string("save path \"") + savePath + "\"");
    TempDir dir;
    const std::string name = "arcunpack-root-" +
                             dir.path().substr(dir.path().rfind('-') + 1) + ".bin";
    WriteArchive(dir, {{name, "escaped"}, {"\\.\\C:\\" + name, "escaped"}});
    const std::string onDriveC = std::string(prefix) + "/drive_c/" + name;
    const RunResult run = RunWithInput(ARCUNPACK_BINARY, dir.path(),
                                       std::string("a.arc\n") + savePath + "\n0\n");
    const bool escaped = PathExists(onDriveC);
    std::remove(onDriveC.c_str());
    EXPECT_FALSE(escaped) << onDriveC;
    EXPECT_EQ(run.out, Prompts);
    EXPECT_EQ(run.err, "[Error!] Bad Save Path!\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
  }
}

// Past a file-size limit writes fail as on a full disk (a symlink to
// /dev/full takes them under wine). The limit stays above the size of wine's
// own registry files, in case the run starts the wine server.
TEST(WindowsRun, WriteFailureIsAlertedAndTheRunGoesOn) {
  constexpr std::size_t Limit = 4 << 20;
  const std::vector<Entry> entries = {
      {"first.bin", "first"},
      {"at_limit.bin", std::string(Limit, 'a')},
      {"over.bin", std::string(Limit + 1, 'o')},
      {"last.bin", "last"},
  };
  TempDir dir;
  WriteArchive(dir, entries);
  RunLimits limits;
  limits.fileSizeLimit = static_cast<long long>(Limit);
  const RunResult run =
      RunWithLimits(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n", limits);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, Prompts + CountLine("4") +
                         Progress("   1/   4", "out\\first.bin") +
                         Progress("   2/   4", "out\\at_limit.bin") +
                         Progress("   3/   4", "out\\over.bin") +
                         Progress("   4/   4", "out\\last.bin"));
  // The runtime's own message for the failed write ends the first line.
  const std::string line = "arcunpack: out\\over.bin: the write failed: ";
  ASSERT_EQ(run.err.compare(0, line.size(), line), 0) << run.err;
  EXPECT_EQ(run.err.substr(run.err.find('\n') + 1),
            "[Error] Write Failed!\n[Error] Entries Not Extracted: 1\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(ReadWholeFile(dir.Join("out/at_limit.bin")) == entries[1].data);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/over.bin")).size(), Limit);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/last.bin")), "last");
}

// Without a desktop the message box cannot come up; the alert then goes to
// standard error.
TEST(WindowsRun, AlertsWithoutADesktopGoToStandardError) {
  const struct {
    const char* what;
    bool directory;
    std::string bytes;
    std::string alert;
  } cases[] = {
      // Windows opens no directory as a file: not found, where Linux finds
      // it broken.
      {"a directory as the archive", true, "", "[Error!] File Not Found!\n"},
      {"a missing archive", false, "", "[Error!] File Not Found!\n"},
      {"a cut archive", false,
       WorkedExample().substr(0, 20),
       "[Error!] Broken Archive!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.directory) {
      ASSERT_EQ(mkdir(dir.Join("a.arc").c_str(), 0777), 0);
    } else if (!c.bytes.empty()) {
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), c.bytes));
    }
    const RunResult run = RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n");
    EXPECT_EQ(run.out, Prompts);
    EXPECT_EQ(run.err, c.alert);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_FALSE(PathExists(dir.Join("out")));
  }
}

}  // namespace
