// SPDX-License-Identifier: MIT
// Names taken as they are: -T and --no-wildcards, the paths --slashes and
// --json give, and a repack that adds and prunes in one run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

RunResult Arcpack(const TempDir& dir, const std::vector<std::string>& args,
                  const std::string& input = "") {
  return RunWithInput(ARCPACK_BINARY, dir.path(), input, args);
}

// Each name ended by a NUL, as -0 writes them.
std::string NulEnded(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += name + '\0';
  return all;
}

// Names a pattern reads otherwise, each beside one that pattern takes too.
// "cg\x41.bmp" is shown by -0 as "cg\\x41.bmp", lest it read as an escape.
const std::vector<archive_writer::Entry> Entries = {
    {"a[1].bmp", "bracket"},     {"a1.bmp", "plain one"},
    {"star*.bmp", "star"},       {"starry.bmp", "starry"},
    {"q?.bmp", "question"},      {"qx.bmp", "qx"},
    {"cg\\[x].bmp", "cg bracket"}, {"cg\\x41.bmp", "like an escape"},
    {"sp ace\\b c.txt", "blanks"}, {"new\nline.txt", "line feed"},
};

class ArcpackNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunsUnderWine(ARCPACK_BINARY)) {
      GTEST_SKIP() << "Windows takes no file named with *, ? or a line feed";
    }
    ASSERT_TRUE(archive_writer::WriteFile(
        dir_.Join("names.arc"), archive_writer::BuildArchive(Entries)));
  }

  // The files below `sub`, with their bytes; a name may hold a line feed.
  std::string Tree(const std::string& sub) const {
    std::string all;
    for (const std::string& name : TreeNames(dir_.Join(sub))) {
      all += name;
      if (name.back() != '/') {
        all += " = " + ReadWholeFile(dir_.Join(sub + "/" + name));
      }
      all += "\n";
    }
    return all;
  }

  TempDir dir_;
};

// What a listing gives, read back by -T, writes every entry it names and no
// other: a pattern would take a1.bmp for a[1].bmp, starry.bmp for star*.bmp.
TEST_F(ArcpackNamesTest, ANulListingReadBackWritesEveryEntryItNames) {
  const RunResult all = Arcpack(dir_, {"-t", "-0", "names.arc"});
  ASSERT_EQ(all.exitStatus, 0) << all.err;
  const RunResult every = Arcpack(
      dir_, {"-x", "names.arc", "-C", "every", "--null", "-T", "-"}, all.out);
  ASSERT_EQ(every.exitStatus, 0) << every.err;
  EXPECT_EQ(every.err, "");
  EXPECT_EQ(Tree("every"),
            "a1.bmp = plain one\na[1].bmp = bracket\ncg/\n"
            "cg/[x].bmp = cg bracket\ncg/x41.bmp = like an escape\n"
            "new\nline.txt = line feed\nq?.bmp = question\nqx.bmp = qx\n"
            "sp ace/\nsp ace/b c.txt = blanks\nstar*.bmp = star\n"
            "starry.bmp = starry\n");

  const RunResult some =
      Arcpack(dir_, {"-t", "--null", "names.arc", "a[[]*", "*[*]*", "q[?]*",
                     "cg/x*", "new*"});
  ASSERT_EQ(some.exitStatus, 0) << some.err;
  ASSERT_EQ(some.out, NulEnded({"a[1].bmp", "star*.bmp", "q?.bmp",
                                    "cg\\\\x41.bmp", "new\nline.txt"}));
  const RunResult taken = Arcpack(
      dir_, {"-x", "--null", "-T", "-", "names.arc", "some"}, some.out);
  ASSERT_EQ(taken.exitStatus, 0) << taken.err;
  EXPECT_EQ(Tree("some"),
            "a[1].bmp = bracket\ncg/\ncg/x41.bmp = like an escape\n"
            "new\nline.txt = line feed\nq?.bmp = question\nstar*.bmp = star\n");
}

// One name a line, as a user writes them or copies them from -t: a
// doubled backslash is one, \xHH a byte, a CR before the line feed and an
// empty line nothing; a directory takes what lies below it. Each mode that
// takes NAMEs takes them, and tells the one that takes nothing.
TEST_F(ArcpackNamesTest, ANameFileGivesNamesToEveryMode) {
  ASSERT_TRUE(archive_writer::WriteFile(
      dir_.Join("list.txt"),
      "star*.bmp\r\n\ncg\\\\[x].bmp\nsp ace/\nnew\\x0aline.txt\nno[ne]\n"));
  const std::string missing = "arcpack: no[ne]: not in the archive\n";
  const RunResult listed = Arcpack(dir_, {"-t", "-T", "list.txt", "names.arc"});
  EXPECT_EQ(listed.exitStatus, 1);
  EXPECT_EQ(listed.out,
            "    3        241          4 star*.bmp\n"
            "    7        261         10 cg\\\\[x].bmp\n"
            "    9        285          6 sp ace\\\\b c.txt\n"
            "   10        291          9 new\\x0aline.txt\n");
  EXPECT_EQ(listed.err, missing);

  const RunResult tested =
      Arcpack(dir_, {"--test", "-v", "--files-from=list.txt", "names.arc"});
  EXPECT_EQ(tested.exitStatus, 1);
  EXPECT_EQ(tested.err, "4 entries\n" + missing);

  const RunResult written =
      Arcpack(dir_, {"-x", "names.arc", "out", "-T", "list.txt"});
  EXPECT_EQ(written.exitStatus, 1);
  EXPECT_EQ(written.err, missing);
  EXPECT_EQ(Tree("out"),
            "cg/\ncg/[x].bmp = cg bracket\nnew\nline.txt = line feed\n"
            "sp ace/\nsp ace/b c.txt = blanks\nstar*.bmp = star\n");

  // -d compares only what the names take: a file beside them is not told.
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("out/extra.txt"), "x"));
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("out/star*.bmp"), "edited"));
  ASSERT_TRUE(archive_writer::WriteFile(
      dir_.Join("found.txt"), "star*.bmp\nsp ace\ncg/[x].bmp\n"));
  const RunResult diff =
      Arcpack(dir_, {"-d", "names.arc", "out", "-T", "found.txt"});
  EXPECT_EQ(diff.exitStatus, 1) << diff.err;
  EXPECT_EQ(diff.out, "changed: star*.bmp\n");
  EXPECT_EQ(diff.err, "");

  const RunResult unread =
      Arcpack(dir_, {"-t", "-T", "absent.txt", "names.arc"});
  EXPECT_EQ(unread.exitStatus, 1);
  EXPECT_EQ(unread.out, "");
  EXPECT_EQ(unread.err,
            "arcpack: absent.txt: cannot read the names: No such file or "
            "directory\n");
  EXPECT_EQ(Arcpack(dir_, {"-d", "-T", "absent.txt", "names.arc", "out"})
                .exitStatus,
            2);
}

// --no-wildcards: a NAME on the command line is taken as -T takes one, a
// line of -t pasted back among them.
TEST_F(ArcpackNamesTest, NoWildcardsTakesNamesAsTheyAre) {
  const struct {
    std::vector<std::string> names;
    std::string listed;
  } cases[] = {
      {{"star*.bmp"}, "star*.bmp\n"},
      {{"q?.bmp", "a[1].bmp"}, "a[1].bmp\nq?.bmp\n"},
      {{"cg\\\\[x].bmp", "cg\\\\x41.bmp"}, "cg\\\\[x].bmp\ncg\\\\x41.bmp\n"},
      {{"cg"}, "cg\\\\[x].bmp\ncg\\\\x41.bmp\n"},
      {{"cg/"}, "cg\\\\[x].bmp\ncg\\\\x41.bmp\n"},
      {{"new\\x0aline.txt"}, "new\\x0aline.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names[0]);
    std::vector<std::string> args = {"-t", "--no-wildcards", "names.arc"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const RunResult run = Arcpack(dir_, args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::string names;
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) !=
                                     std::string::npos;
         start = end + 1) {
      names += run.out.substr(start + 28, end - start - 28) + "\n";
    }
    EXPECT_EQ(names, c.listed);
  }
  // Without it each is a pattern, and takes more; with it, a pattern is
  // no name any entry has.
  EXPECT_EQ(Arcpack(dir_, {"-t", "-v", "names.arc", "star*.bmp"}).err,
            "2 entries\n");
  const RunResult none =
      Arcpack(dir_, {"-x", "--no-wildcards", "names.arc", "out", "*.bmp"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_EQ(none.err, "arcpack: *.bmp: not in the archive\n");
  EXPECT_FALSE(PathExists(dir_.Join("out/a1.bmp")));
}

// --slashes and JSON's path: the path -x writes, '/' between levels.
TEST_F(ArcpackNamesTest, SlashesGiveThePathsExtractWrites) {
  const RunResult lines =
      Arcpack(dir_, {"-t", "--slashes", "names.arc", "cg", "sp ace"});
  ASSERT_EQ(lines.exitStatus, 0) << lines.err;
  EXPECT_EQ(lines.out,
            "    7        261         10 cg/[x].bmp\n"
            "    8        271         14 cg/x41.bmp\n"
            "    9        285          6 sp ace/b c.txt\n");
  const RunResult nul =
      Arcpack(dir_, {"-t", "-0", "--slashes", "names.arc", "cg", "new*"});
  ASSERT_EQ(nul.exitStatus, 0) << nul.err;
  EXPECT_EQ(nul.out,
            NulEnded({"cg/[x].bmp", "cg/x41.bmp", "new\nline.txt"}));
  // Read back, they name the same entries.
  const RunResult again = Arcpack(
      dir_, {"-t", "-0", "--null", "-T", "-", "names.arc"}, nul.out);
  EXPECT_EQ(again.out,
            NulEnded({"cg\\[x].bmp", "cg\\\\x41.bmp", "new\nline.txt"}));

  const RunResult json = Arcpack(dir_, {"-t", "--json", "names.arc", "cg/x*"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"number\":8,\"offset\":271,\"size\":14,\"name\":\"cg\\\\x41.bmp\","
            "\"path\":\"cg/x41.bmp\"}\n");
}

TEST_F(ArcpackNamesTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"-t", "names.arc", "-T"}, "-T needs a file of names"},
      {{"-t", "--files-from=", "names.arc"}, "-T needs a file of names"},
      {{"-T", "list.txt", "tree", "a.arc"},
       "-T and --no-wildcards go with --list, --test, --extract or --diff"},
      {{"--no-wildcards", "tree", "a.arc"},
       "-T and --no-wildcards go with --list, --test, --extract or --diff"},
      {{"-x", "-0", "names.arc", "out"},
       "-0 goes with --list (--null with -T too)"},
      {{"-x", "--slashes", "names.arc", "out"},
       "--slashes goes with --list, without --json (which has \"path\")"},
      {{"-t", "--json", "--slashes", "names.arc"},
       "--slashes goes with --list, without --json (which has \"path\")"},
      {{"-t", "-0", "--json", "names.arc"}, "-0 and --json go alone"},
      {{"-x", "-T", "-", "-", "out"},
       "standard input is read once: give - as ARCHIVE or to one -T"},
      {{"--test", "-T", "-", "-T", "-", "names.arc"},
       "standard input is read once: give - as ARCHIVE or to one -T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult run = Arcpack(dir_, c.args, "a[1].bmp");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "arcpack: " + c.why + "\n");
  }
  EXPECT_FALSE(PathExists(dir_.Join("out")));
  // With --json, --null only separates what -T reads.
  const RunResult json = Arcpack(
      dir_, {"-t", "--json", "--null", "-T", "-", "names.arc"},
      NulEnded({"qx.bmp"}));
  EXPECT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"number\":6,\"offset\":259,\"size\":2,\"name\":\"qx.bmp\","
            "\"path\":\"qx.bmp\"}\n");
}

// A sync in one run: the tree's new files after the original's entries,
// those it no longer has dropped, each told.
TEST(ArcpackAddAndPrune, AddsWhatIsNewAndDropsWhatIsGone) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      archive_writer::BuildArchive({{"readme.txt", "r"},
                                    {"cg\\a.bmp", "a"},
                                    {"cg\\gone.bmp", "g"},
                                    {"se\\b.wav", "b"}})));
  ASSERT_EQ(Arcpack(dir, {"-x", "game.arc", "tree"}).exitStatus, 0);
  ASSERT_EQ(std::remove(dir.Join("tree/cg/gone.bmp").c_str()), 0);
  ASSERT_EQ(std::remove(dir.Join("tree/readme.txt").c_str()), 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/cg/new.bmp"), "new"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/zz.txt"), "zz"));

  const RunResult run = Arcpack(
      dir, {"--like", "game.arc", "--add", "--prune", "tree", "new.arc"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err,
            "arcpack: game.arc, entry 1 (readme.txt): dropped: no file under "
            "the directory gives it (--prune)\n"
            "arcpack: game.arc, entry 3 (cg\\gone.bmp): dropped: no file under "
            "the directory gives it (--prune)\n"
            "arcpack: zz.txt: added at the end: the original does not hold it "
            "(--add)\n"
            "arcpack: cg/new.bmp: added at the end: the original does not hold "
            "it (--add)\n");
  const RunResult list = Arcpack(dir, {"-t", "-0", "new.arc"});
  EXPECT_EQ(list.out,
            NulEnded({"cg\\a.bmp", "se\\b.wav", "zz.txt", "cg\\new.bmp"}));
  const RunResult diff = Arcpack(dir, {"-d", "new.arc", "tree"});
  EXPECT_EQ(diff.exitStatus, 0) << diff.out << diff.err;

  // -q keeps the notes back; a refused run tells no file as added.
  const RunResult quiet = Arcpack(
      dir, {"-q", "--like", "game.arc", "--add", "--prune", "tree", "q.arc"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "");
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/cg/x:y.bmp"), "colon"));
  const RunResult refused = Arcpack(
      dir, {"--like", "game.arc", "--add", "tree", "refused.arc"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err.find("added at the end"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(PathExists(dir.Join("refused.arc")));
}

}  // namespace
