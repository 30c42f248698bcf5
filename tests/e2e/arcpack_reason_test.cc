// SPDX-License-Identifier: MIT
// A failed system call is told with the system's own words at the end of
// the line, "arcpack: WHAT: what failed: reason", whichever mode met it:
// packing, its temporary archive, --like, -x and -d. Each failure is made
// for real, and nothing of a failed pack is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "pack/pack_tree.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using pack_tree::File;

struct Failure {
  const char* label;
  std::vector<std::string> args;
  std::string err;  // all of standard error
  int status;
  long long fileSizeLimit = -1;
};

const std::vector<File> Tree = {{"cg/a.bmp", "picture"}, {"se/b.wav", "sound"}};

// Past the pack buffer, so it is read in chunks, not whole.
const std::string Large(200000, 'L');

// Everything the tables below run on, in a directory any user may enter.
class Place {
 public:
  Place() {
    chmod(dir_.path().c_str(), 0777);
    Write("tree", Tree);
    Write("large", {{"large.bin", Large}});
    Write("empty", {});
    std::vector<File> many;
    for (int i = 10; i < 40; ++i) many.push_back({"file" + std::to_string(i), ""});
    Write("many", many);
    Write("dangling", {{"ok.txt", "o"}});
    EXPECT_EQ(symlink("nothing", dir_.Join("dangling/gone.txt").c_str()), 0);
    EXPECT_TRUE(archive_writer::WriteFile(dir_.Join("afile"), "a file"));
    EXPECT_TRUE(archive_writer::WriteFile(
        dir_.Join("game.arc"),
        archive_writer::BuildArchive({{"cg\\a.bmp", "picture"},
                                      {"se\\b.wav", "sound"}})));
    EXPECT_TRUE(archive_writer::WriteFile(
        dir_.Join("large.arc"),
        archive_writer::BuildArchive({{"large.bin", Large}})));
  }
  void Write(const std::string& root, const std::vector<File>& files) {
    MakeDir(dir_.Join(root));
    EXPECT_TRUE(pack_tree::Write(dir_.Join(root), files));
  }
  void Mode(const std::string& relative, mode_t mode) {
    EXPECT_EQ(chmod(dir_.Join(relative).c_str(), mode), 0) << relative;
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// Runs each case in `place` as `user` (-1: as the tests run), and checks
// that a failed pack left no file behind.
void RunFailures(const Place& place, const std::vector<Failure>& failures,
                 int user) {
  const std::string before = ListTree(place.dir().path());
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.label);
    RunLimits limits;
    limits.fileSizeLimit = c.fileSizeLimit;
    limits.userId = user;
    const RunResult run =
        RunWithLimits(ARCPACK_BINARY, place.dir().path(), "", limits, c.args);
    ASSERT_NE(run.exitStatus, 123) << "could not run as user " << user;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListTree(place.dir().path()), before);
  }
}

TEST(ArcpackReasons, EachFailedCallEndsWithTheSystemsReason) {
  const Place place;
  const std::vector<Failure> failures = {
      {"the directory to pack is missing", {"nowhere", "new.arc"},
       "arcpack: nowhere: cannot read the directory: No such file or "
       "directory\n",
       1},
      {"the directory to pack is a file", {"afile", "new.arc"},
       "arcpack: afile: cannot read the directory: Not a directory\n", 1},
      {"a link to nothing", {"dangling", "new.arc"},
       "arcpack: gone.txt: cannot tell what kind of file it is: No such file "
       "or directory\n",
       1},
      {"the archive's directory is missing", {"tree", "nowhere/new.arc"},
       "arcpack: nowhere/new.arc: cannot create a new file beside it: No "
       "such file or directory\n",
       1},
      {"the archive's directory is a file", {"tree", "afile/new.arc"},
       "arcpack: afile/new.arc: cannot create a new file beside it: Not a "
       "directory\n",
       1},
      {"a write past the file size limit", {"large", "new.arc"},
       "arcpack: new.arc: cannot write: File too large\n", 1, 50000},
      {"a write of the original's bytes past the limit",
       {"--like", "large.arc", "empty", "new.arc"},
       "arcpack: new.arc: cannot write: File too large\n", 1, 50000},
      // The limit holds for standard error too: the line must fit it.
      {"the index alone past the limit", {"many", "new.arc"},
       "arcpack: new.arc: cannot write: File too large\n", 1, 100},
      {"the original is missing", {"--like", "none.arc", "tree", "new.arc"},
       "arcpack: none.arc: cannot open the archive: No such file or "
       "directory\n",
       1},
      {"-x into a directory under a file", {"-x", "game.arc", "afile/out"},
       "arcpack: afile/out: cannot make the directory: Not a directory\n", 1},
      {"-d of a missing directory", {"-d", "game.arc", "nowhere"},
       "arcpack: nowhere: cannot read the directory: No such file or "
       "directory\n",
       2},
      {"-d of a file", {"-d", "game.arc", "afile"},
       "arcpack: afile: cannot read the directory: Not a directory\n", 2},
  };
  RunFailures(place, failures, -1);
}

// Root reads and writes past any mode: then the program runs as nobody.
TEST(ArcpackReasons, ARefusalOfTheSystemIsNamed) {
  Place place;
  place.Write("locked", {{"ok.txt", "o"}, {"in/s.txt", "s"}});
  place.Mode("locked/in", 0);
  place.Write("secret", {{"ok.txt", "o"}, {"s.txt", "s"}});
  place.Mode("secret/s.txt", 0);
  place.Write("secret_large", {{"large.bin", Large}});
  place.Mode("secret_large/large.bin", 0);
  place.Write("unsearchable", Tree);
  place.Mode("unsearchable/se", 0444);
  place.Write("readonly", {});
  place.Mode("readonly", 0555);
  place.Write("diff_file", Tree);
  place.Mode("diff_file/cg/a.bmp", 0);
  place.Write("diff_dir", Tree);
  place.Mode("diff_dir/se", 0);
  // Listed, but what is in it cannot be looked at.
  place.Write("diff_unsearchable", Tree);
  place.Mode("diff_unsearchable/se", 0444);
  const std::vector<Failure> failures = {
      {"a directory that may not be read", {"locked", "new.arc"},
       "arcpack: in: cannot read the directory: Permission denied\n", 1},
      {"a file that may not be read", {"secret", "new.arc"},
       "arcpack: s.txt: cannot read its bytes: Permission denied\n", 1},
      {"a large file that may not be read", {"secret_large", "new.arc"},
       "arcpack: large.bin: cannot read its bytes: Permission denied\n", 1},
      {"a directory that may be read but not searched",
       {"unsearchable", "new.arc"},
       "arcpack: se/b.wav: cannot tell what kind of file it is: Permission "
       "denied\n",
       1},
      {"a directory that may not be written", {"tree", "readonly/new.arc"},
       "arcpack: readonly/new.arc: cannot create a new file beside it: "
       "Permission denied\n",
       1},
      {"-d of a file that may not be read", {"-d", "game.arc", "diff_file"},
       "arcpack: diff_file/cg/a.bmp: cannot be read to compare: Permission "
       "denied\n",
       2},
      {"-d of a directory that may not be read",
       {"-d", "game.arc", "diff_dir"},
       "arcpack: diff_dir/se: cannot read the directory: Permission denied\n",
       2},
      // Not missing: only hidden from this user.
      {"-d of a file in a directory that may not be searched",
       {"-d", "game.arc", "diff_unsearchable"},
       "arcpack: diff_unsearchable/se/b.wav: cannot be read to compare: "
       "Permission denied\n",
       2},
  };
  constexpr int Nobody = 65534;
  RunFailures(place, failures, geteuid() == 0 ? Nobody : -1);
}

}  // namespace
