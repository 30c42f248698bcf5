// arcpack's command line as tar users type it: short options that combine,
// long ones cut to a prefix, -t, -C, -x into the current directory, and -
// for standard input and output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

const std::vector<archive_writer::Entry> Entries = {
    {"readme.txt", "read me"}, {"cg\\title.bmp", "BM"}, {"cg\\face.bmp", "F"}};

std::string Shown(const std::vector<std::string>& args) {
  std::string shown = "arcpack";
  for (const std::string& arg : args) shown += " '" + arg + "'";
  return shown;
}

class ArcpackOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = archive_writer::BuildArchive(Entries);
    ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("game.arc"), archive_));
  }
  RunResult Run(const std::vector<std::string>& args,
                const std::string& input = "") {
    return RunWithInput(ARCPACK_BINARY, dir_.path(), input, args);
  }

  TempDir dir_;
  std::string archive_;
};

// What out/ holds once every entry is in it.
const char* const WholeTree =
    "cg/\ncg/face.bmp = F\ncg/title.bmp = BM\nreadme.txt = read me\n";

TEST_F(ArcpackOptions, ShortOptionsCombineAndLongOnesTakeAPrefix) {
  const std::vector<std::vector<std::string>> spellings = {
      {"-xv", "game.arc", "out"},
      {"-vx", "game.arc", "out"},
      {"-x", "-v", "game.arc", "out"},
      {"--ext", "--verb", "game.arc", "out"},
      {"game.arc", "--extract", "out", "-v"},  // options after the words
      {"-xvC", "out", "game.arc"},             // -C ends the cluster
      {"-xv", "--directory=out", "game.arc"},
  };
  for (const std::vector<std::string>& args : spellings) {
    SCOPED_TRACE(Shown(args));
    const RunResult run = Run(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // -v names each file written, as the system writes paths.
    std::string written = "out/readme.txt\nout/cg/title.bmp\nout/cg/face.bmp\n";
    if (RunsUnderWine(ARCPACK_BINARY)) {
      for (char& c : written) c = c == '/' ? '\\' : c;
    }
    EXPECT_EQ(run.out, written);
    EXPECT_EQ(ListTreeWithContents(dir_.Join("out")), WholeTree);
    EXPECT_EQ(ListTree(dir_.path()).find("game.arc\nout/\n"), 0u);
    RunWithInput("/bin/rm", dir_.path(), "", {"-r", "out"});
  }
}

TEST_F(ArcpackOptions, AmbiguousOrUnknownOptionsAreNamed) {
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--l", "game.arc"}, "ambiguous option: --l could be --list --like"},
      {{"--d", "game.arc"},
       "ambiguous option: --d could be --diff --directory --dereference"},
      {{"-xz", "game.arc"}, "unknown option: -z"},
      {{"--lis=1", "game.arc"}, "the option takes no argument: --lis=1"},
      {{"-x", "game.arc", "-C"}, "-C needs a directory"},
      {{"-t", "--test", "game.arc"},
       "give one mode: --list, --test, --extract or --diff"},
      {{"-C", "out", "-t", "game.arc"}, "-C goes with --extract or --diff"},
      {{"-0", "game.arc"}, "-0 and --json go with --list (--null with -T too)"},
      {{"-d", "-v", "game.arc", "out"},
       "-v shows files written or packed; --diff shows every difference "
       "anyway"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "arcpack: " + c.why + "\n");
    EXPECT_NE(run.err.find("\nusage: arcpack "), std::string::npos);
    EXPECT_EQ(ListTree(dir_.path()), "game.arc\n");
  }
}

TEST_F(ArcpackOptions, TIsList) {
  const RunResult list = Run({"--list", "game.arc"});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  const RunResult t = Run({"-t", "game.arc"});
  EXPECT_EQ(t.exitStatus, 0);
  EXPECT_EQ(t.out, list.out);
  EXPECT_NE(t.out.find(" cg\\\\title.bmp\n"), std::string::npos);
}

// -C makes every word after ARCHIVE a NAME; without it the first is DIR,
// and without that the current directory takes the entries.
TEST_F(ArcpackOptions, DirectoryComesFromCOrTheFirstWordOrIsTheCurrentOne) {
  const struct {
    std::vector<std::string> args;
    std::string tree;
  } cases[] = {
      {{"-x", "-C", "out", "game.arc", "cg/title.bmp"},
       "cg/\ncg/title.bmp = BM\n"},
      {{"-x", "--directory", "out", "game.arc", "readme.txt", "cg"}, WholeTree},
      {{"-x", "game.arc", "out", "cg\\face.bmp"}, "cg/\ncg/face.bmp = F\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ListTreeWithContents(dir_.Join("out")), c.tree);
    RunWithInput("/bin/rm", dir_.path(), "", {"-r", "out"});
  }
  // Into the current directory, the archive beside what it unpacks.
  const RunResult here = Run({"-x", "game.arc"});
  EXPECT_EQ(here.exitStatus, 0) << here.err;
  EXPECT_EQ(ListTreeWithContents(dir_.path()),
            "cg/\ncg/face.bmp = F\ncg/title.bmp = BM\ngame.arc = " + archive_ +
                "\nreadme.txt = read me\n");
  // And --diff compares with it.
  const RunResult same = Run({"-d", "game.arc"});
  EXPECT_EQ(same.out, "not in the archive: game.arc\n");
  const RunResult viaC = Run({"-d", "-C", ".", "game.arc"});
  EXPECT_EQ(viaC.out, same.out);
}

// cat game.arc | arcpack -x - out, and arcpack tree - | arcpack -t -.
TEST_F(ArcpackOptions, DashIsStandardInputAndStandardOutput) {
  const RunResult unpacked = Run({"-x", "-", "out"}, archive_);
  EXPECT_EQ(unpacked.exitStatus, 0) << unpacked.err;
  EXPECT_EQ(ListTreeWithContents(dir_.Join("out")), WholeTree);

  const RunResult packed = Run({"out", "-"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  EXPECT_EQ(packed.err, "");
  EXPECT_FALSE(PathExists(dir_.Join("-")));
  const RunResult fromPipe = Run({"-t", "-"}, packed.out);
  const RunResult fromFile = Run({"-t", "game.arc"});
  EXPECT_EQ(fromPipe.exitStatus, 0) << fromPipe.err;
  EXPECT_NE(fromPipe.out, "");
  // The same names and sizes (the packer orders by directory).
  for (const char* name : {" readme.txt\n", " cg\\\\title.bmp\n",
                           " cg\\\\face.bmp\n"}) {
    EXPECT_NE(fromPipe.out.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(Run({"--test", "-"}, packed.out).exitStatus, 0);
  const RunResult diff = Run({"-d", "-", "out"}, packed.out);
  EXPECT_EQ(diff.exitStatus, 0) << diff.out << diff.err;
  // -v lines go to standard error when the archive takes standard output.
  const RunResult verbose = Run({"-v", "out", "-"});
  EXPECT_EQ(verbose.out, packed.out);
  EXPECT_NE(verbose.err.find("Packing : No.   1/   3 <--"), std::string::npos);

  // Whatever standard input holds that is not an archive is told as such.
  // and named "-", as the user gave it.
  const RunResult garbage = Run({"-t", "-"}, "not an archive");
  EXPECT_EQ(garbage.exitStatus, 1);
  EXPECT_EQ(garbage.err.find("arcpack: -: not an archive of this format"), 0u)
      << garbage.err;
  const std::string cut = packed.out.substr(0, packed.out.size() - 2);
  const RunResult test = Run({"--test", "-"}, cut);
  EXPECT_EQ(test.exitStatus, 1);
  EXPECT_EQ(test.err.find("arcpack: -, entry 3 ("), 0u) << test.err;
}

}  // namespace
