// SPDX-License-Identifier: MIT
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
      // tar's order: -f takes the next word, or the rest of its cluster.
      {"-xvf", "game.arc", "out"},
      {"-xvf", "game.arc", "-C", "out"},
      {"-vxfgame.arc", "out"},
      {"-x", "-f", "game.arc", "-v", "out"},
      {"--extract", "--file=game.arc", "--directory=out", "--verbose"},
      {"-xv", "--file", "game.arc", "out"},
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
       "give one mode: --create, --list, --test, --extract or --diff"},
      {{"-C", "out", "-t", "game.arc"}, "-C goes with --extract or --diff"},
      {{"-0", "game.arc"}, "-0 goes with --list (--null with -T too)"},
      {{"-d", "-v", "game.arc", "out"},
       "-v shows files written or packed; --diff shows every difference "
       "anyway"},
      {{"-cf"}, "-f needs an archive"},
      {{"-x", "--file=", "out"}, "-f needs an archive"},
      {{"-xf", "game.arc", "-f", "other.arc"}, "-f given twice"},
      {{"-cf", "new.arc"}, "give the directory to pack"},
      // The words without -f's archive: no ARCHIVE is left to give.
      {{"-cf", "new.arc", "tree", "other.arc"}, "too many arguments"},
      {{"-c", "-xf", "game.arc"}, "--extract and --diff take no other mode"},
      {{"-ctf", "game.arc"},
       "give one mode: --create, --list, --test, --extract or --diff"},
      {{"-cf", "new.arc", "--like=game.arc", "--like=game.arc", "tree"},
       "--like given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "arcpack: " + c.why + "\nTry 'arcpack --help'.\n");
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

// With -f the words left are DIR when packing and NAMEs when listing, and
// each run is the one without it.
TEST_F(ArcpackOptions, FNamesTheArchiveInEveryMode) {
  ASSERT_EQ(Run({"-x", "game.arc", "tree"}).exitStatus, 0);
  const RunResult reference = Run({"tree", "reference.arc"});
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  const std::string packed = ReadWholeFile(dir_.Join("reference.arc"));
  const std::vector<std::vector<std::string>> packings = {
      {"-cf", "new.arc", "tree"},
      {"-f", "new.arc", "tree"},
      {"--create", "--file=new.arc", "tree"},
      {"tree", "-c", "--file", "new.arc"},
  };
  for (const std::vector<std::string>& args : packings) {
    SCOPED_TRACE(Shown(args));
    const RunResult run = Run(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadWholeFile(dir_.Join("new.arc")), packed);
    RunWithInput("/bin/rm", dir_.path(), "", {"new.arc"});
  }
  const RunResult shown = Run({"-cvf", "new.arc", "tree"});
  EXPECT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_EQ(shown.out, Run({"-v", "tree", "other.arc"}).out);
  EXPECT_NE(shown.out.find("Packing : No.   3/   3 <--"), std::string::npos);
  EXPECT_EQ(Run({"-cf", "-", "tree"}).out, packed);

  const struct {
    std::vector<std::string> withF;
    std::vector<std::string> without;
  } reads[] = {
      {{"-tvf", "game.arc"}, {"-tv", "game.arc"}},
      {{"-tf", "game.arc", "cg"}, {"-t", "game.arc", "cg"}},
      {{"--list", "--file=game.arc", "readme.txt"},
       {"--list", "game.arc", "readme.txt"}},
      {{"--test", "-vf", "game.arc"}, {"--test", "-v", "game.arc"}},
      {{"-df", "game.arc", "tree"}, {"-d", "game.arc", "tree"}},
      {{"-df", "game.arc", "-C", "tree", "cg"},
       {"-d", "-C", "tree", "game.arc", "cg"}},
  };
  for (const auto& c : reads) {
    SCOPED_TRACE(Shown(c.withF));
    const RunResult withF = Run(c.withF);
    const RunResult without = Run(c.without);
    EXPECT_EQ(withF.exitStatus, 0) << withF.err;
    EXPECT_EQ(withF.exitStatus, without.exitStatus);
    EXPECT_EQ(withF.out, without.out);
    EXPECT_EQ(withF.err, without.err);
  }
  EXPECT_NE(Run({"-tvf", "game.arc"}).err, "");  // the count, with -v
  // As tar takes it: after -tf ARCHIVE, a second archive is a NAME.
  const RunResult twice = Run({"-tf", "game.arc", "reference.arc"});
  EXPECT_EQ(twice.exitStatus, 1);
  EXPECT_EQ(twice.err, "arcpack: reference.arc: not in the archive\n");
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
  const RunResult viaF = Run({"-xf", "-", "-C", "again"}, archive_);
  EXPECT_EQ(viaF.exitStatus, 0) << viaF.err;
  EXPECT_EQ(ListTreeWithContents(dir_.Join("again")), WholeTree);
  RunWithInput("/bin/rm", dir_.path(), "", {"-r", "again"});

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
  EXPECT_EQ(Run({"-tf", "-"}, packed.out).out, fromPipe.out);
  EXPECT_EQ(Run({"-cf", "-", "out"}).out, packed.out);

  // --like - takes the original from standard input, as ARCHIVE - does.
  const RunResult likeFile = Run({"--like", "game.arc", "out", "like.arc"});
  ASSERT_EQ(likeFile.exitStatus, 0) << likeFile.err;
  const RunResult likePipe = Run({"--like", "-", "out", "-"}, archive_);
  EXPECT_EQ(likePipe.exitStatus, 0) << likePipe.err;
  EXPECT_EQ(likePipe.err, "");
  EXPECT_EQ(likePipe.out, ReadWholeFile(dir_.Join("like.arc")));
  EXPECT_EQ(Run({"--like=-", "-cf", "like2.arc", "out"}, archive_).exitStatus,
            0);
  EXPECT_EQ(ReadWholeFile(dir_.Join("like2.arc")), likePipe.out);
  RunWithInput("/bin/rm", dir_.path(), "", {"like.arc", "like2.arc"});
  // A file under out/ that the original does not hold is refused as with
  // an original on disk.
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("out/extra.txt"), "x"));
  const RunResult refused = Run({"--like", "-", "out", "like.arc"}, archive_);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("extra.txt: not in the original archive"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(PathExists(dir_.Join("like.arc")));
  RunWithInput("/bin/rm", dir_.path(), "", {"out/extra.txt"});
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
