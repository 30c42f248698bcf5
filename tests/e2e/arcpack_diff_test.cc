// SPDX-License-Identifier: MIT
// arcpack --diff through the real binary: one line per difference between
// an archive and a tree, and an exit status a script can branch on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

const std::vector<Entry> Entries = {
    {"readme.txt", "read me"},
    {"cg\\title.bmp", "title"},
    {"cg\\chara\\face01.bmp", "face"},
    {"scenario\\\x95\x5c\x8e\x86.txt", "cover"},
};

// A tree just unpacked from the archive, for a test to edit.
class Unpacked {
 public:
  explicit Unpacked(const std::vector<Entry>& entries, int exitStatus = 0) {
    EXPECT_TRUE(archive_writer::WriteFile(dir_.Join("game.arc"), BuildArchive(entries)));
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir_.path(), "",
                                       {"--extract", "game.arc", "tree"});
    EXPECT_EQ(run.exitStatus, exitStatus) << run.err;
  }
  std::string Join(const std::string& relative) const {
    return dir_.Join("tree/" + relative);
  }
  RunResult Diff() const {
    return RunWithInput(ARCPACK_BINARY, dir_.path(), "", {"-d", "game.arc", "tree"});
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

struct Edit {
  std::string what;
  void (*apply)(const Unpacked& tree);
  std::string out;
};

TEST(ArcpackDiff, ShowsEachDifferenceOnce) {
  const std::vector<Edit> cases = {
      {"nothing edited", [](const Unpacked&) {}, ""},
      {"other bytes, same size",
       [](const Unpacked& t) {
         archive_writer::WriteFile(t.Join("cg/title.bmp"), "TITLE");
       },
       "changed: cg/title.bmp\n"},
      {"another size",
       [](const Unpacked& t) {
         archive_writer::WriteFile(t.Join("scenario/表紙.txt"), "a longer cover");
       },
       "changed: scenario/表紙.txt\n"},
      {"removed, and a directory in its place",
       [](const Unpacked& t) {
         unlink(t.Join("readme.txt").c_str());
         mkdir(t.Join("readme.txt").c_str(), 0777);
       },
       "missing: readme.txt\n"},
      {"files the archive lacks, in order",
       [](const Unpacked& t) {
         archive_writer::WriteFile(t.Join("cg/new.bmp"), "n");
         archive_writer::WriteFile(t.Join("added.txt"), "a");
       },
       "not in the archive: added.txt\nnot in the archive: cg/new.bmp\n"},
      {"all kinds at once",
       [](const Unpacked& t) {
         archive_writer::WriteFile(t.Join("readme.txt"), "");
         unlink(t.Join("cg/chara/face01.bmp").c_str());
         archive_writer::WriteFile(t.Join("cg/chara/face02.bmp"), "f");
       },
       "changed: readme.txt\nmissing: cg/chara/face01.bmp\n"
       "not in the archive: cg/chara/face02.bmp\n"},
  };
  for (const Edit& c : cases) {
    SCOPED_TRACE(c.what);
    const Unpacked tree(Entries);
    c.apply(tree);
    const RunResult run = tree.Diff();
    EXPECT_EQ(run.exitStatus, c.out.empty() ? 0 : 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// The tree an unpack leaves has the later entry's bytes under a name that
// two entries share; entries with no file are told and not compared, and
// leave the answer open: exit 2, not "no difference".
TEST(ArcpackDiff, ComparesWhatAnUnpackLeaves) {
  std::vector<Entry> entries = Entries;
  entries.push_back({"cg\\title.bmp", "second title"});
  entries.push_back({"..\\up.txt", "up"});
  // Other spellings of a place below the directory name the file there.
  entries.push_back({"cg\\\\double.txt", "doubled"});
  entries.push_back({".\\dot.txt", "dot"});
  const Unpacked tree(entries, 1);
  EXPECT_EQ(ReadWholeFile(tree.Join("cg/double.txt")), "doubled");
  EXPECT_EQ(ReadWholeFile(tree.Join("cg/title.bmp")), "second title");
  const RunResult run = tree.Diff();
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "arcpack: ..\\up.txt: the name leads outside the save path\n");
}

TEST(ArcpackDiff, TroubleExitsWithTwo) {
  const Unpacked tree(Entries);
  const TempDir& dir = tree.dir();
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("broken.arc"), std::string("ARC\0\0", 5)));
  struct Trouble {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Trouble> cases = {
      {{"-d", "broken.arc", "tree"},
       "arcpack: broken.arc: not an archive of this format, or its index is "
       "damaged (at byte 5: the file ends inside the index)\n"},
      {{"-d", "none.arc", "tree"},
       "arcpack: none.arc: cannot open the archive: No such file or "
       "directory\n"},
      {{"-d", "game.arc", "nowhere"},
       "arcpack: nowhere: cannot read the directory: No such file or "
       "directory\n"},
  };
  for (const Trouble& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // A word after DIR is a NAME: one that takes no entry leaves the answer
  // open.
  const RunResult named = RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                       {"--diff", "game.arc", "tree", "extra"});
  EXPECT_EQ(named.exitStatus, 2);
  EXPECT_EQ(named.err, "arcpack: extra: not in the archive\n");
}

// The loop a modder runs: unpack, edit, see the edit, repack like the
// original, and the new archive unpacks to the edited tree.
TEST(ArcpackDiff, EditThenRepackLikeTheOriginal) {
  const Unpacked tree(Entries);
  ASSERT_TRUE(archive_writer::WriteFile(tree.Join("readme.txt"), "edited"));
  EXPECT_EQ(tree.Diff().out, "changed: readme.txt\n");
  const TempDir& dir = tree.dir();
  const RunResult repack = RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                        {"--like=game.arc", "tree", "new.arc"});
  ASSERT_EQ(repack.exitStatus, 0) << repack.err;
  const RunResult again =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--diff", "new.arc", "tree"});
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(again.out, "");
}

}  // namespace
