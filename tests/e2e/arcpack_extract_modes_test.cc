// SPDX-License-Identifier: MIT
// arcpack -x the ways tar users expect: entries to standard output, old
// files kept, and NAME patterns and exclusions choosing what is unpacked
// or compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

// The Windows program, run under wine, names paths with backslashes.
bool Windows() { return RunsUnderWine(ARCPACK_BINARY); }

// Expected paths are written with '/'; under wine "out/cg/title.bmp" becomes "out\cg\title.bmp".
// The argument is a copy, so the caller's string stays as it was.
std::string OnDisk(std::string path) {
  if (Windows()) {
    for (char& c : path) c = c == '/' ? '\\' : c;
  }
  return path;
}

// Order and sizes both matter to the tests below. The .bak file stands last, apart from the other
// cg entries, so output in archive order differs from sorted output, and the contents add up to 7
// + 5 + 4 + 5 + 3 = 24 bytes for the totals.
const std::vector<Entry> Game = {
    {"readme.txt", "read me"},
    {"cg\\title.bmp", "TITLE"},
    {"cg\\chara\\face.bmp", "FACE"},
    {"se\\click.wav", "CLICK"},
    {"cg\\title.bmp.bak", "OLD"},
};

// gtest builds a new fixture for each test, so each starts with its own directory holding nothing
// but game.arc. Runs within one test share that directory and see what earlier ones left.
class ExtractModes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // archive.
    ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("game.arc"), BuildArchive(Game)));
  }
  // The program is started in the temporary directory, which lets the tests name archives and
  // trees by relative paths.
  RunResult Run(const std::vector<std::string>& args) {
    return RunWithInput(ARCPACK_BINARY, dir_.path(), "", args);
  }
  TempDir dir_;
};

// The order comes from the archive and not from the arguments: click.wav is named before
// readme.txt, yet "read me" comes out first. A directory name such as "cg" takes everything below
// it, "chara" included.
TEST_F(ExtractModes, ToStandardOutputWritesTheSelectedBytesInArchiveOrder) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-x", "-O", "game.arc"}, "read meTITLEFACECLICKOLD"},
      {{"-xO", "game.arc", "se\\click.wav", "readme.txt"}, "read meCLICK"},
      {{"--extract", "--to-stdout", "game.arc", "cg"}, "TITLEFACEOLD"},
      {{"-xO", "--exclude=*.bak", "game.arc", "cg/*"}, "TITLEFACE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // The listing still holds the archive alone, so nothing was unpacked beside the output.
    EXPECT_EQ(ListTree(dir_.path()), "game.arc\n");
  }
  // A NAME that takes nothing is told; the rest still goes out.
  const RunResult missing = Run({"-xO", "game.arc", "nothing.txt", "readme.txt"});
  // A NAME without a match gives 1, while output that cannot be written gives 2 in the next test.
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "read me");
  EXPECT_EQ(missing.err, "arcpack: nothing.txt: not in the archive\n");
}

TEST_F(ExtractModes, ToStandardOutputThatCannotBeWrittenEndsWithTwo) {
  if (Windows()) GTEST_SKIP() << "/dev/full is the shell's, not wine's";
  // The shell is there for the redirection. Writes to /dev/full fail as on a full disk.
  const RunResult full = RunWithInput("/bin/sh", dir_.path(), "",
                                      {"-c", std::string(ARCPACK_BINARY) +
                                                 " -xO game.arc >/dev/full"});
  EXPECT_EQ(full.exitStatus, 2);
  // Just the start of the message is compared, so the reason that follows it may be worded in any
  // way.
  EXPECT_NE(full.err.find("arcpack: standard output: cannot write"),
            std::string::npos)
      << full.err;
}

// Without an option the old file is replaced. Keeping it counts as trouble with -k, which tells it
// and exits with 1, but not with --skip-old-files, which is silent and exits with 0.
TEST_F(ExtractModes, OldFilesAreReplacedKeptAndToldOrKeptSilently) {
  const struct {
    const char* option;
    int status;
    std::string err;
    std::string readme;  // what out/readme.txt then holds
  } cases[] = {
      {nullptr, 0, "", "read me"},
      {"-k", 1,
       "arcpack: " + OnDisk("out/readme.txt") +
           ": a file is there already; it is kept\n",
       "edited"},
      {"--keep-old-files", 1,
       "arcpack: " + OnDisk("out/readme.txt") +
           ": a file is there already; it is kept\n",
       "edited"},
      {"--skip-old-files", 0, "", "edited"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option == nullptr ? "replace" : c.option);
    // Each case needs a new directory: files unpacked by one case would be old files to the next
    // and change its messages.
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), BuildArchive(Game)));
    ASSERT_TRUE(MakeDir(dir.Join("out")));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/readme.txt"), "edited"));
    std::vector<std::string> args = {"-x", "game.arc", "out"};
    // The option goes in right after -x, giving "-x -k game.arc out".
    if (c.option != nullptr) args.insert(args.begin() + 1, c.option);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/readme.txt")), c.readme);
    // What was not there is unpacked either way.
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/chara/face.bmp")), "FACE");
  }
}

// A '*' crosses directories, so "*.bmp" also takes cg\chara\face.bmp, but it has to match to the
// end of the name, which leaves out title.bmp.bak.
TEST_F(ExtractModes, NamePatternsAndExclusionsChooseWhatIsUnpacked) {
  const struct {
    std::vector<std::string> words;  // after -x game.arc out
    std::string tree;
  } cases[] = {
      {{"*.bmp"}, "cg/\ncg/chara/\ncg/chara/face.bmp\ncg/title.bmp\n"},
      {{"cg\\chara"}, "cg/\ncg/chara/\ncg/chara/face.bmp\n"},
      {{"?e/*"}, "se/\nse/click.wav\n"},
      {{"--exclude=cg", "--exclude-backups"}, "readme.txt\nse/\nse/click.wav\n"},
      {{"--exclude=*.bak", "cg"},
       "cg/\ncg/chara/\ncg/chara/face.bmp\ncg/title.bmp\n"},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& word : c.words) what += word + " ";
    SCOPED_TRACE(what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), BuildArchive(Game)));
    std::vector<std::string> args = {"-x", "game.arc", "out"};
    for (const std::string& word : c.words) {
      // Words with a dash are options and go before the archive; the others follow "out" as NAMEs.
      // Each option is inserted at the same place, so several end up reversed: --exclude-backups
      // stands before --exclude=cg.
      if (word[0] == '-') {
        args.insert(args.begin() + 1, word);
      } else {
        args.push_back(word);
      }
    }
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ListTree(dir.Join("out")), c.tree);
  }
}

TEST_F(ExtractModes, DiffComparesWhatTheNamesTake) {
  // The tree is unpacked once, then gets one changed file and one extra file; the cases differ in
  // which of the two their NAMEs and exclusions let through. With "se" the extra file goes
  // unmentioned, and with --exclude=se the change does.
  ASSERT_EQ(Run({"-x", "game.arc", "tree"}).exitStatus, 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("tree/se/click.wav"), "edited"));
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("tree/cg/new.bmp"), "new"));
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"-d", "game.arc", "tree"}, 1,
       "changed: " + OnDisk("se/click.wav") + "\nnot in the archive: " +
           OnDisk("cg/new.bmp") + "\n"},
      {{"-d", "game.arc", "tree", "cg\\chara", "readme.txt"}, 0, ""},
      {{"-d", "-C", "tree", "game.arc", "se"}, 1,
       "changed: " + OnDisk("se/click.wav") + "\n"},
      {{"-d", "--exclude=se", "game.arc", "tree", "*"}, 1,
       "not in the archive: " + OnDisk("cg/new.bmp") + "\n"},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    SCOPED_TRACE(what);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// NAMEs are matched against the names stored; the levels go after.
TEST_F(ExtractModes, StripComponentsDropsLeadingLevelsAndSkipsShortNames) {
  // A name with no more levels than are dropped is skipped without a message: with 1, readme.txt
  // is gone and cg\chara\face.bmp lands as chara/face.bmp; with 3, nothing is left to write.
  const struct {
    std::vector<std::string> args;
    std::string tree;
  } cases[] = {
      {{"-x", "--strip-components=1", "game.arc", "out"},
       "chara/\nchara/face.bmp = FACE\nclick.wav = CLICK\ntitle.bmp = TITLE\n"
       "title.bmp.bak = OLD\n"},
      {{"-x", "--strip-components", "2", "game.arc", "out"},
       "face.bmp = FACE\n"},
      {{"-xf", "game.arc", "--strip-components=3", "-C", "out"}, ""},
      {{"-xf", "game.arc", "--strip-components=1", "-C", "out", "cg"},
       "chara/\nchara/face.bmp = FACE\ntitle.bmp = TITLE\ntitle.bmp.bak = OLD\n"},
      {{"-x", "--strip-components=0", "game.arc", "out", "se"},
       "se/\nse/click.wav = CLICK\n"},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    SCOPED_TRACE(what);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ListTreeWithContents(dir_.Join("out")), c.tree);
    // The cases share one directory, so the tree must go before the next run. The result is
    // ignored, so it does not matter if a run made no "out" at all.
    RunWithInput("/bin/rm", dir_.path(), "", {"-r", "out"});
  }
  // -v shows where each went; -O leaves out what would be skipped.
  const RunResult shown =
      Run({"-xv", "--strip-components=2", "game.arc", "out"});
  // The loop removed "out", so this run makes it anew with face.bmp alone, the one name of three
  // levels. The -d checks below compare with this tree.
  EXPECT_EQ(shown.out, OnDisk("out/face.bmp") + "\n");
  const RunResult bytes = Run({"-xO", "--strip-components=1", "game.arc"});
  // The bytes of readme.txt are missing because its single level is dropped.
  EXPECT_EQ(bytes.out, "TITLEFACECLICKOLD");
  // -d compares with the tree that run made.
  EXPECT_EQ(Run({"-d", "--strip-components=2", "game.arc", "out"}).exitStatus,
            0);
  // Without the option the stored names are looked for as they are, so the stripped face.bmp at
  // the top counts as a file the archive lacks.
  const RunResult whole = Run({"-d", "game.arc", "out"});
  EXPECT_EQ(whole.exitStatus, 1);
  EXPECT_NE(whole.out.find("not in the archive: face.bmp\n"), std::string::npos)
      << whole.out;
}

// Levels end at a separator that is not a character's second byte, a run
// of them counting once; names that meet on one file tell it.
TEST(ExtractStripComponents, LevelsAreCountedAsTheNamesUnpack) {
  if (Windows()) {
    GTEST_SKIP() << "the code page 932 names land as the ANSI code page of "
                    "wine's system takes them";
  }
  TempDir dir;
  // The first name is a single level, since its backslash is the second byte of 表, and dropping
  // that level leaves nothing to write. The doubled separator in the third counts once, so e.txt
  // remains and not an empty level.
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("odd.arc"),
      BuildArchive({{"\x95\x5cx.txt", "one level"},     // 表x.txt
                    {"\x95\x5c\\z.txt", "two levels"},  // 表\z.txt
                    {"d\\\\e.txt", "doubled"},
                    {"p\\same.txt", "first"},
                    {"q\\same.txt", "second"}})));
  const RunResult run = RunWithInput(
      ARCPACK_BINARY, dir.path(), "",
      {"-x", "--strip-components=1", "odd.arc", "out"});
  // Two entries meeting on one file are told but are no failure: the exit status stays 0 and the
  // later entry's bytes stand.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ListTreeWithContents(dir.Join("out")),
            "e.txt = doubled\nsame.txt = second\nz.txt = two levels\n");
  EXPECT_EQ(run.err,
            "arcpack: out/same.txt: the same file as out/same.txt, an earlier "
            "entry's; this entry's bytes replace it\n");
}

// The steps build on each other: the first run fills "out", a later one puts back a removed file
// there, and the packing at the end counts on finding all five files.
TEST_F(ExtractModes, TotalsTellTheBytesAndEntriesWrittenAtTheEnd) {
  const RunResult all = Run({"-x", "--totals", "game.arc", "out"});
  EXPECT_EQ(all.exitStatus, 0);
  EXPECT_EQ(all.err, "Total bytes written: 24 (5 entries)\n");
  const RunResult one =
      Run({"-xf", "game.arc", "--totals", "-C", "one", "readme.txt"});
  // A single entry is counted in the singular.
  EXPECT_EQ(one.err, "Total bytes written: 7 (1 entry)\n");
  const RunResult bytes = Run({"-xO", "--totals", "game.arc", "se"});
  EXPECT_EQ(bytes.out, "CLICK");
  // The total goes to standard error, so with -O standard output holds nothing but the entry's
  // bytes.
  EXPECT_EQ(bytes.err, "Total bytes written: 5 (1 entry)\n");
  // An entry not written is not counted, and its line comes first.
  RunWithInput("/bin/rm", dir_.path(), "", {"out/cg/title.bmp"});
  // Of the three entries under cg, only the removed title.bmp is written, which makes 5 bytes and
  // 1 entry. The other two are kept, so the run exits with 1.
  const RunResult kept = Run({"-xk", "--totals", "game.arc", "out", "cg"});
  EXPECT_EQ(kept.exitStatus, 1);
  const std::string keptLine = ": a file is there already; it is kept\n";
  EXPECT_EQ(kept.err, "arcpack: " + OnDisk("out/cg/chara/face.bmp") +
                          keptLine + "arcpack: " +
                          OnDisk("out/cg/title.bmp.bak") + keptLine +
                          "Total bytes written: 5 (1 entry)\n");
  // Packing counts the archive it wrote, to a file or to standard output.
  const RunResult packed = Run({"-cf", "new.arc", "--totals", "out"});
  EXPECT_EQ(packed.exitStatus, 0) << packed.err;
  const std::string archive = ReadWholeFile(dir_.Join("new.arc"));
  // Packing counts the size of the archive itself, not the 24 bytes of content.
  EXPECT_EQ(packed.err, "Total bytes written: " +
                            std::to_string(archive.size()) + " (5 entries)\n");
  const RunResult piped = Run({"--totals", "-q", "-cf", "-", "out"});
  // The same tree gives the same bytes through a pipe as in a file, and -q does not silence the
  // total.
  EXPECT_EQ(piped.out, archive);
  EXPECT_EQ(piped.err, packed.err);
  // Nothing written, nothing told but the reason.
  const RunResult refused = Run({"--totals", "-cf", "none.arc", "empty"});
  // No tree named "empty" was made, so the packing fails. The wording of the reason is left open;
  // what matters is that no total appears.
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err.find("Total"), std::string::npos) << refused.err;
}

// A value that was given is repeated after a colon, even an empty one, which leaves the message
// ending in ": "; when the value is missing altogether, there is no colon.
TEST_F(ExtractModes, UsageErrorsForTheNewOptions) {
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"-t", "-O", "game.arc"}, "-O, -k and --skip-old-files go with --extract"},
      {{"-d", "-k", "game.arc", "t"}, "-O, -k and --skip-old-files go with --extract"},
      {{"-x", "-k", "--skip-old-files", "game.arc", "t"},
       "-k and --skip-old-files go alone"},
      {{"-xO", "-C", "t", "game.arc"},
       "-O writes no files: it takes no -C, -k, --skip-old-files, -v or -j"},
      {{"-xOv", "game.arc"},
       "-O writes no files: it takes no -C, -k, --skip-old-files, -v or -j"},
      {{"-x", "--strip-components=-1", "game.arc"},
       "--strip-components takes a number of levels: -1"},
      {{"-x", "--strip-components=", "game.arc"},
       "--strip-components takes a number of levels: "},
      {{"-x", "game.arc", "--strip-components"},
       "--strip-components takes a number of levels"},
      {{"-t", "--strip-components=1", "game.arc"},
       "--strip-components goes with --extract or --diff"},
      {{"--strip-components=1", "tree", "new.arc"},
       "--strip-components goes with --extract or --diff"},
      {{"-t", "--totals", "game.arc"}, "--totals goes with packing or --extract"},
      {{"-d", "--totals", "game.arc"}, "--totals goes with packing or --extract"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "arcpack: " + c.why + "\nTry 'arcpack --help'.\n");
    // The cases can share one directory because a usage error must come before any file is made;
    // this also catches a new.arc written in spite of the error.
    EXPECT_EQ(ListTree(dir_.path()), "game.arc\n");
  }
}

}  // namespace
