// SPDX-License-Identifier: MIT
// arcpack's command line: help, usage errors, and progress lines that go to
// a terminal only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

const char* const UsageLines =
    "usage: arcpack [-v | -q] [--dereference] [--exclude=PATTERN]... DIR "
    "ARCHIVE\n"
    "       arcpack --like ORIGINAL [--add] [--prune] DIR ARCHIVE\n"
    "       arcpack -t | --list [-v] [-0 | --json] ARCHIVE [NAME...]\n"
    "       arcpack --test [-v] ARCHIVE [NAME...]\n"
    "       arcpack -x | --extract [-v] [-j N] [-k] ARCHIVE [DIR] [NAME...]\n"
    "       arcpack -x | --extract [-v] [-j N] [-k] -C DIR ARCHIVE [NAME...]\n"
    "       arcpack -x -O | --to-stdout ARCHIVE [NAME...]\n"
    "       arcpack -d | --diff ARCHIVE [DIR] [NAME...]\n"
    "       arcpack -c | --create [OPTION...] -f ARCHIVE DIR\n"
    "       arcpack -t | --list | --test [OPTION...] -f ARCHIVE [NAME...]\n"
    "       arcpack -x | -d [OPTION...] -f ARCHIVE [DIR] [NAME...]\n"
    "       arcpack --help | -h | --version\n";

TEST(ArcpackUsage, HelpGoesToStandardOutput) {
  TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", {option});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out.find(UsageLines), 0u);
    EXPECT_NE(run.out.find("--add"), std::string::npos);
    // tar's spellings and their options.
    for (const char* shown :
         {"\n  -f, --file=ARCHIVE\n", "\n  --strip-components=N\n",
          "\n  --totals ", "\n  arcpack -xvf data01.arc "}) {
      EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(run.err, "");
    // One example for each mode.
    for (const char* example :
         {"  arcpack mods/data01 data01.arc ", "  arcpack --like data01.arc ",
          "  arcpack --list data01.arc ", "  arcpack --extract data01.arc ",
          "  arcpack --diff data01.arc "}) {
      SCOPED_TRACE(example);
      EXPECT_NE(run.out.find(example, run.out.find("Examples:\n")),
                std::string::npos);
    }
  }
}

TEST(ArcpackUsage, VersionGoesToStandardOutput) {
  TempDir dir;
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out,
            "arcpack 1.0.0\n"
            "Copyright (c) 2026 the arcunpack authors; MIT License, no "
            "warranty.\n");
  EXPECT_EQ(run.err, "");
}

struct UsageCase {
  std::vector<std::string> args;
  std::string why;
};

TEST(ArcpackUsage, ErrorsExitWithTwoAndWriteNothing) {
  const std::vector<UsageCase> cases = {
      {{}, "give the directory and the archive"},
      {{"tree"}, "give the directory and the archive"},
      {{"tree", "a.arc", "b.arc"}, "too many arguments"},
      {{"--like"}, "--like needs the original archive"},
      {{"--like=", "tree", "a.arc"}, "--like needs the original archive"},
      {{"--like=o.arc", "--like", "p.arc", "tree", "a.arc"},
       "--like given twice"},
      {{"--like", "o.arc"}, "give the directory and the archive"},
      {{"--like", "o.arc", "--like", "p.arc", "tree", "a.arc"},
       "--like given twice"},
      {{"--add", "tree", "a.arc"}, "--add goes with --like"},
      {{"--list"}, "--list takes one archive"},
      {{"--list", "--like", "o.arc", "a.arc"}, "--list takes no other option"},
      {{"-t", "--dereference", "a.arc"}, "--list takes no other option"},
      {{"-x", "--deref", "a.arc", "out"},
       "--extract and --diff take no other mode"},
      {{"-Z", "tree", "a.arc"}, "unknown option: -Z"},
      {{"tree", "--verzion", "a.arc"}, "unknown option: --verzion"},
      // An option that would retitle the terminal is shown escaped: the
      // cluster's first letter for a short one, the whole word for a long.
      {{"-\x1b]0;t\x07", "tree", "a.arc"}, "unknown option: -\\x1b"},
      {{"--\x1b]0;t\x07", "tree", "a.arc"},
       "unknown option: --\\x1b]0;t\\x07"},
      // Of two refusals, the one told first.
      {{"-d", "-v", "-q", "a.arc", "out"}, "-v and -q go alone"},
      {{"-t", "-O", "-v", "a.arc"},
       "-O, -k and --skip-old-files go with --extract"},
      {{"--test", "--like", "o.arc", "a.arc"}, "--list takes no other option"},
      {{"-x", "--slashes", "--json", "a.arc", "out"},
       "--slashes goes with --list, without --json (which has \"path\")"},
      // -0 with -T is --null, so packing is told of -T.
      {{"-0", "-T", "names", "tree", "a.arc"},
       "-T and --no-wildcards go with --list, --test, --extract or --diff"},
      {{"-t", "-C", "out", "-T", "-", "-"},
       "standard input is read once: give - as ARCHIVE or to one -T"},
      {{"-t", "-C", "out"}, "-C goes with --extract or --diff"},
  };
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/file.txt"), "f"));
  for (const UsageCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    SCOPED_TRACE("arcpack" + shown);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "arcpack: " + c.why + "\nTry 'arcpack --help'.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListTree(dir.path()), "tree/\ntree/file.txt\n");
  }
}

// "--" ends the options, so a directory may be called "--list", and an
// archive "-x.arc".
TEST(ArcpackUsage, DoubleDashEndsTheOptions) {
  TempDir dir;
  mkdir(dir.Join("--list").c_str(), 0777);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("--list/file.txt"), "f"));
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--", "--list", "a.arc"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(PathExists(dir.Join("a.arc")));
  ASSERT_EQ(RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--list", "-x.arc"}).exitStatus, 2);
  ASSERT_EQ(RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--", "--list", "-x.arc"}).exitStatus, 0);
  const RunResult unpacked =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"-x", "--", "-x.arc", "-out"});
  EXPECT_EQ(unpacked.exitStatus, 0) << unpacked.err;
  EXPECT_EQ(ReadWholeFile(dir.Join("-out/file.txt")), "f");
}

TEST(ArcpackUsage, ShowsEachEntryPackedOnlyWithVerbose) {
  if (RunsUnderWine(ARCPACK_BINARY)) {
    GTEST_SKIP() << "the progress lines need the program on a terminal of "
                    "its own, without wine";
  }
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  mkdir(dir.Join("tree/ソフト").c_str(), 0777);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/ソフト/表紙.txt"), "c"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/readme.txt"), "r"));
  // A short job shows nothing on a terminal; with -v, a line per entry.
  // The terminal turns each line feed into a carriage return and a line
  // feed, and gets the names in its own character set.
  EXPECT_EQ(ShownOnTerminal(ARCPACK_BINARY, dir.path(), {"tree", "quiet.arc"},
                            "C.UTF-8"),
            "");
  EXPECT_EQ(ShownOnTerminal(ARCPACK_BINARY, dir.path(),
                            {"-v", "tree", "game.arc"}, "C.UTF-8"),
            "Packing : No.   1/   2 <--readme.txt\r\n"
            "Packing : No.   2/   2 <--ソフト\\表紙.txt\r\n");
  EXPECT_TRUE(PathExists(dir.Join("game.arc")));
  // No archive's bytes onto a terminal.
  EXPECT_EQ(ShownOnTerminal(ARCPACK_BINARY, dir.path(), {"tree", "-"},
                            "C.UTF-8"),
            "arcpack: standard output is a terminal: no archive goes there\r\n");
  const RunResult piped =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"tree", "again.arc"});
  EXPECT_EQ(piped.exitStatus, 0);
  EXPECT_EQ(piped.out, "");
}

// The help's examples are typed into cmd.exe as well as into POSIX shells,
// and cmd.exe passes single quotes on as part of the word
// ('cg/*.bmp': not in the archive); double quotes work in both.
std::vector<std::string> HelpLines() {
  TempDir dir;
  const RunResult help = RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(help.out.substr(start, end - start));
  }
  return lines;
}

TEST(ArcpackUsage, HelpQuotesNoWordInSingleQuotes) {
  for (const std::string& line : HelpLines()) {
    for (std::size_t quote = line.find('\''); quote != std::string::npos;
         quote = line.find('\'', quote + 1)) {
      // An apostrophe inside a word (ORIGINAL's) is no quotation.
      const bool opensWord =
          quote == 0 || line[quote - 1] == ' ' || line[quote - 1] == '=';
      EXPECT_FALSE(opensWord) << line;
    }
  }
}

// Each example that quotes runs as shown in the shell of its system (sh, or
// cmd.exe under wine) on the sample, as data01.arc, and finds what it names.
TEST(ArcpackUsage, QuotedExamplesRunInTheShell) {
  const std::vector<std::string> lines = HelpLines();
  std::size_t line = 0;
  while (line < lines.size() && lines[line] != "Examples:") ++line;
  std::vector<std::string> commands;
  for (++line; line < lines.size() && !lines[line].empty(); ++line) {
    const std::string& shown = lines[line];
    if (shown.find_first_of("\"'") == std::string::npos) continue;
    ASSERT_EQ(shown.rfind("  arcpack ", 0), 0u) << shown;
    // The description, if any, follows the command after two blanks.
    commands.push_back(shown.substr(2, shown.find("  ", 2) - 2));
  }
  ASSERT_FALSE(commands.empty()) << "no example quotes a word";
  const std::string sample = ReadWholeFile(SAMPLE_ARCHIVE);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("data01.arc"), sample));
    const std::string arguments = command.substr(std::string("arcpack").size());
#ifdef WINE_PROGRAM
    // Wine's drive Z: is the root of the file system.
    std::string program = "Z:" + std::string(ARCPACK_BINARY);
    for (char& c : program) {
      if (c == '/') c = '\\';
    }
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("example.bat"), "@\"" + program + "\"" + arguments + "\r\n"));
    const RunResult run =
        RunWithInput(WINE_PROGRAM, dir.path(), "", {"cmd", "/c", "example.bat"});
#else
    const RunResult run = RunWithInput(
        "/bin/sh", dir.path(), "", {"-c", "\"$0\"" + arguments, ARCPACK_BINARY});
#endif
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // Each quoted NAME is the sample's: listed, shown or written.
    const std::string tree = ListTree(dir.path());
    EXPECT_TRUE(!run.out.empty() || tree.find("cg/") != std::string::npos)
        << tree;
  }
}

// What is typed at a terminal is no archive, and the run would wait for an
// end of input: - as the archive or the original is refused there.
TEST(ArcpackUsage, NoArchiveIsReadFromATerminal) {
  if (RunsUnderWine(ARCPACK_BINARY)) {
    GTEST_SKIP() << "standard input needs to be a terminal of its own, "
                    "without wine";
  }
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/file.txt"), "f"));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-tf", "-"},
                                             {"-x", "-", "out"},
                                             {"--test", "-"},
                                             {"--like", "-", "tree", "a.arc"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(ShownOnTerminal(ARCPACK_BINARY, dir.path(), args, "C.UTF-8"),
              "arcpack: standard input is a terminal: no archive comes from "
              "there\r\n");
    EXPECT_EQ(ListTree(dir.path()), "tree/\ntree/file.txt\n");
  }
}

}  // namespace
