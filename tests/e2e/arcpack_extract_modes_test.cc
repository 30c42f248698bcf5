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

std::string OnDisk(std::string path) {
  if (Windows()) {
    for (char& c : path) c = c == '/' ? '\\' : c;
  }
  return path;
}

const std::vector<Entry> Game = {
    {"readme.txt", "read me"},
    {"cg\\title.bmp", "TITLE"},
    {"cg\\chara\\face.bmp", "FACE"},
    {"se\\click.wav", "CLICK"},
    {"cg\\title.bmp.bak", "OLD"},
};

class ExtractModes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("game.arc"), BuildArchive(Game)));
  }
  RunResult Run(const std::vector<std::string>& args) {
    return RunWithInput(ARCPACK_BINARY, dir_.path(), "", args);
  }
  TempDir dir_;
};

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
    EXPECT_EQ(ListTree(dir_.path()), "game.arc\n");
  }
  // A NAME that takes nothing is told; the rest still goes out.
  const RunResult missing = Run({"-xO", "game.arc", "nothing.txt", "readme.txt"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "read me");
  EXPECT_EQ(missing.err, "arcpack: nothing.txt: not in the archive\n");
}

TEST_F(ExtractModes, ToStandardOutputThatCannotBeWrittenEndsWithTwo) {
  if (Windows()) GTEST_SKIP() << "/dev/full is the shell's, not wine's";
  const RunResult full = RunWithInput("/bin/sh", dir_.path(), "",
                                      {"-c", std::string(ARCPACK_BINARY) +
                                                 " -xO game.arc >/dev/full"});
  EXPECT_EQ(full.exitStatus, 2);
  EXPECT_NE(full.err.find("arcpack: standard output: cannot write"),
            std::string::npos)
      << full.err;
}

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
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), BuildArchive(Game)));
    ASSERT_TRUE(MakeDir(dir.Join("out")));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/readme.txt"), "edited"));
    std::vector<std::string> args = {"-x", "game.arc", "out"};
    if (c.option != nullptr) args.insert(args.begin() + 1, c.option);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/readme.txt")), c.readme);
    // What was not there is unpacked either way.
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/chara/face.bmp")), "FACE");
  }
}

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "arcpack: " + c.why + "\n");
    EXPECT_EQ(ListTree(dir_.path()), "game.arc\n");
  }
}

}  // namespace
