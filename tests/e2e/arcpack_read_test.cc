// SPDX-License-Identifier: MIT
// Every mode that reads an archive reads it once, by one reader: the same
// archive is told alike by --list, --test, -x, -d and --like, and only
// the name rule of the modes that keep stored names whole tells them apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

struct ModeRun {
  const char* mode;
  std::vector<std::string> args;
  int failure;  // the mode's exit status when the archive cannot be read
};

const std::vector<ModeRun>& Modes() {
  static const std::vector<ModeRun> modes = {
      {"--list", {"--list", "game.arc"}, 1},
      {"--test", {"--test", "game.arc"}, 1},
      {"-x", {"-x", "game.arc", "out"}, 1},
      {"-d", {"-d", "game.arc", "tree"}, 2},
      {"--like", {"--like", "game.arc", "tree", "new.arc"}, 1},
  };
  return modes;
}

// Runs each mode in a directory holding `bytes` as game.arc and a tree of
// one file: each tells `shared` on standard error and writes nothing,
// but where `apart` gives a mode (in Modes()' order) a text of its own.
void ExpectEveryModeTells(const std::string& bytes, const std::string& shared,
                          const std::vector<std::string>& apart = {}) {
  for (std::size_t m = 0; m < Modes().size(); ++m) {
    const ModeRun& run = Modes()[m];
    SCOPED_TRACE(run.mode);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), bytes));
    ASSERT_TRUE(MakeDir(dir.Join("tree")));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/one.txt"), "1"));
    const RunResult result = RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                          run.args);
    const std::string expected =
        m < apart.size() && !apart[m].empty() ? apart[m] : shared;
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(result.exitStatus, run.failure);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ListTree(dir.path()), "game.arc\ntree/\ntree/one.txt\n");
  }
}

const char* const Broken =
    "arcpack: game.arc: not an archive of this format, or its index is "
    "damaged (at byte ";

TEST(ArcpackRead, EveryModeTellsABrokenIndexAlike) {
  const std::string whole =
      BuildArchive({{"first.txt", "1"}, {"second.txt", "2"}});
  ExpectEveryModeTells(whole.substr(0, 30),
                       std::string(Broken) +
                           "30: the file ends inside the index)\n");
  std::vector<Entry> many;
  for (int i = 0; i <= 3000; ++i) {
    many.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  ExpectEveryModeTells(BuildArchive(many),
                       "arcpack: game.arc: holds more than 3000 entries\n");
}

// A name longer than any save path takes: --list and --like, which keep
// names whole, refuse the index, and do so before a break that follows
// the name; --test, -x and -d read on and tell the index, or take the entry
// by their own rules (-x has no length limit of its own).
TEST(ArcpackRead, ALongNameIsRefusedOnlyWhereNamesAreKeptWhole) {
  const std::string tooLong =
      "arcpack: game.arc: holds a stored name longer than 125 bytes, which "
      "no save path takes\n";
  const std::string name(126, 'n');
  const std::string whole = BuildArchive({{name, "1"}, {"second.txt", "2"}});
  // Cut inside the second entry's name: the index breaks after the long one.
  const std::size_t cut = 3 + 5 + 8 + name.size() + 1 + 4 + 8 + 3;
  const std::string brokenAfter =
      std::string(Broken) + std::to_string(cut) +
      ": the file ends inside the index)\n";
  ExpectEveryModeTells(whole.substr(0, cut), brokenAfter,
                       {tooLong, "", "", "", tooLong});

  // Read whole, the long name is one entry's fault for the other modes.
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), whole));
  const RunResult list =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--list", "game.arc"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, tooLong);
  const RunResult test =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--test", "game.arc"});
  EXPECT_EQ(test.exitStatus, 1);
  EXPECT_NE(test.err.find("arcpack: game.arc, entry 1 (" + name + "): "),
            std::string::npos)
      << test.err;
  EXPECT_EQ(test.err.find("entry 2"), std::string::npos) << test.err;
  const RunResult extract = RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                         {"-x", "game.arc", "out"});
  EXPECT_EQ(extract.exitStatus, 0) << extract.err;
  EXPECT_EQ(ListTreeWithContents(dir.Join("out")),
            name + " = 1\nsecond.txt = 2\n");
}

// An entry whose bytes run past the file is named alike by --list and by
// --like, a byte that is no character as "\x80" in both.
TEST(ArcpackRead, AnEntryPastTheEndIsNamedAlikeByListAndLike) {
  const std::string odd = "\x80\x81z\x1bz.txt";
  const std::string whole = BuildArchive(
      {{"readme.txt", "hello"}, {"cg\\a.bmp", "abc"}, {odd, "22"}});
  const std::string line =
      "arcpack: game.arc, entry 3 (\\x80\xe3\x80\x91\\x1bz.txt): its bytes "
      "run past the end of the archive\n";
  const ScopedLocale locale("C.UTF-8");
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                        whole.substr(0, whole.size() - 1)));
  ASSERT_TRUE(MakeDir(dir.Join("tree")));
  const RunResult list =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--list", "game.arc"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, line);
  const RunResult like = RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                      {"--like", "game.arc", "tree", "new.arc"});
  EXPECT_EQ(like.exitStatus, 1);
  EXPECT_EQ(like.err, line);
  EXPECT_EQ(ListTree(dir.path()), "game.arc\ntree/\n");
}

}  // namespace
