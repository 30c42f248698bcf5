// SPDX-License-Identifier: MIT
// Selecting entries: NAME patterns for --list, --test, -x and -d, --exclude
// and its kin for those and packing, --prune for a repack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace {

// Checks which entries arcpack picks when it is given name patterns, exclusions or --prune, by
// running the binary on small trees and archives made for each test. Most results are read back by
// listing an archive and passing the output through Names, which looks at neither the exit status
// nor the error text, so those are checked separately where they matter. Across these tests,
// status 0 is success, 1 a request that could not be met and 2 a usage error.
RunResult Arcpack(const TempDir& dir, const std::vector<std::string>& args) {
  return RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
}

// The names --list shows (backslash doubled), one per line.
std::string Names(const RunResult& list) {
  std::string names;
  std::size_t start = 0;
  // The number, offset and size columns take 28 characters before the name (5 + 11 + 11 + 1), so a
  // change to the list's layout must be followed here. Text without a closing newline is ignored,
  // and an empty list gives an empty string.
  for (std::size_t end; (end = list.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    names += list.out.substr(start + 28, end - start - 28) + "\n";
  }
  return names;
}

void WriteFiles(const TempDir& dir, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Makes the parents from the top down, since a directory needs its own parent first:
    // tree/cg/old/b.bmp makes tree, tree/cg and tree/cg/old. Paths share parents, so MakeDir also
    // meets directories that are already there.
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      MakeDir(dir.Join(path.substr(0, slash)));
    }
    // A file's content is its own path.
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join(path), path));
  }
}

// Two files in version control directories and three editor leftovers. --exclude-vcs and
// --exclude-backups together leave out all five.
const std::vector<std::string> Leftovers = {
    "tree/.git/config", "tree/cg/.a.bmp.swp", "tree/notes.txt~",
    "tree/#draft.txt#", "tree/.svn/entries"};

TEST(ArcpackSelect, PackingLeavesOutWhatTheExclusionsName) {
  TempDir dir;
  WriteFiles(dir, {"tree/readme.txt", "tree/cg/a.bmp", "tree/cg/old/b.bmp"});
  WriteFiles(dir, Leftovers);
  // The baseline: with no exclusions the leftovers are packed too, eight names in all. In each
  // directory its files come before its subdirectories.
  ASSERT_EQ(Arcpack(dir, {"tree", "all.arc"}).exitStatus, 0);
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "all.arc"})),
            "#draft.txt#\nnotes.txt~\nreadme.txt\n.git\\\\config\n"
            ".svn\\\\entries\ncg\\\\.a.bmp.swp\ncg\\\\a.bmp\n"
            "cg\\\\old\\\\b.bmp\n");
  // cg/old names a directory, and the files below it go with it.
  const RunResult run =
      Arcpack(dir, {"--exclude-vcs", "--exclude-backups",
                    "--exclude=cg/old", "tree", "clean.arc"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "clean.arc"})),
            "readme.txt\ncg\\\\a.bmp\n");
  // Repeated --exclude, a pattern with levels of its own.
  ASSERT_EQ(Arcpack(dir, {"--exclude", "*.txt*", "--exclude=.*", "--ex=#*",
                          "tree", "some.arc"})
                .exitStatus,
            2);  // "--ex" is ambiguous: named, nothing written
  // Patterns without a slash apply at any level: .* drops .git and .svn at the root and also
  // .a.bmp.swp inside cg. *.txt* takes readme.txt, notes.txt~ and #draft.txt#, so the two bitmaps
  // remain.
  ASSERT_EQ(Arcpack(dir, {"--exclude", "*.txt*", "--exclude=.*",
                          "--exclude=#*", "tree", "some.arc"})
                .exitStatus,
            0);
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "some.arc"})),
            "cg\\\\a.bmp\ncg\\\\old\\\\b.bmp\n");
}

// The loop of a modder: unpack, edit under version control, drop a file,
// repack like the original. The exclusions keep the leftovers from
// refusing the repack, and --prune keeps a deleted file from coming back
// from the original.
TEST(ArcpackSelect, RepackTakesExclusionsAndPrunesWhatTheTreeLacks) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      archive_writer::BuildArchive({{"readme.txt", "r"},
                                    {"cg\\a.bmp", "a"},
                                    {"cg\\gone.bmp", "g"}})));
  ASSERT_EQ(Arcpack(dir, {"-x", "game.arc", "tree"}).exitStatus, 0);
  WriteFiles(dir, Leftovers);
  ASSERT_EQ(std::remove(dir.Join("tree/cg/gone.bmp").c_str()), 0);

  // The leftovers are files the original does not hold, and neither --add nor an exclusion is
  // given, so the repack stops.
  const RunResult refused =
      Arcpack(dir, {"--like", "game.arc", "tree", "new.arc"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("not in the original archive"), std::string::npos);

  // gone.bmp is no longer in the tree, yet without --prune its entry is filled from the original,
  // so three names remain.
  const RunResult kept =
      Arcpack(dir, {"--exclude-vcs", "--exclude-backups", "--like",
                    "game.arc", "tree", "kept.arc"});
  ASSERT_EQ(kept.exitStatus, 0) << kept.err;
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "kept.arc"})),
            "readme.txt\ncg\\\\a.bmp\ncg\\\\gone.bmp\n");

  const RunResult pruned =
      Arcpack(dir, {"--exclude-vcs", "--exclude-backups", "--like",
                    "game.arc", "--prune", "tree", "pruned.arc"});
  ASSERT_EQ(pruned.exitStatus, 0) << pruned.err;
  // Messages show the stored backslash once, unlike the list, which doubles it.
  EXPECT_EQ(pruned.err,
            "arcpack: game.arc, entry 3 (cg\\gone.bmp): dropped: no file "
            "under the directory gives it (--prune)\n");
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "pruned.arc"})),
            "readme.txt\ncg\\\\a.bmp\n");
  // The leftovers are still in the tree and no exclusion is given here, so the check is limited to
  // entries that lack a file.
  const RunResult diff = Arcpack(dir, {"-d", "pruned.arc", "tree"});
  EXPECT_EQ(diff.out.find("missing: "), std::string::npos) << diff.out;
}

TEST(ArcpackSelect, ListAndTestTakeNamePatterns) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      archive_writer::BuildArchive({{"readme.txt", "r"},
                                    {"cg\\a.bmp", "a"},
                                    {"cg\\sub\\b.bmp", "b"},
                                    {"se\\c.wav", "c"}})));
  const struct {
    std::vector<std::string> args;
    std::string names;
  } cases[] = {
      {{"-t", "game.arc", "cg/*.bmp"}, "cg\\\\a.bmp\ncg\\\\sub\\\\b.bmp\n"},
      {{"-t", "game.arc", "se", "readme.txt"}, "readme.txt\nse\\\\c.wav\n"},
      {{"-t", "game.arc", "cg\\sub"}, "cg\\\\sub\\\\b.bmp\n"},
      {{"-t", "--exclude=*.bmp", "game.arc"}, "readme.txt\nse\\\\c.wav\n"},
      {{"-t", "--exclude=sub", "game.arc", "cg"}, "cg\\\\a.bmp\n"},
  };
  for (const auto& c : cases) {
    // The third argument serves as the label, so every row needs at least three.
    SCOPED_TRACE(c.args[2]);
    const RunResult run = Arcpack(dir, c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Names(run), c.names);
  }
  for (const char* mode : {"-t", "--test"}) {
    SCOPED_TRACE(mode);
    // cg matches and *.ogg does not: one unmatched pattern is enough for status 1, and it alone is
    // named.
    const RunResult missing = Arcpack(dir, {mode, "game.arc", "cg", "*.ogg"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err, "arcpack: *.ogg: not in the archive\n");
  }
  // The count covers the selected entries, two of the archive's four.
  const RunResult tested = Arcpack(dir, {"--test", "-v", "game.arc", "cg"});
  EXPECT_EQ(tested.exitStatus, 0);
  EXPECT_EQ(tested.err, "2 entries\n");
}

// '?' is one character of the stored name, whichever entries come before
// it and whatever the locale: 表 (95 5C) alone in its archive is taken, and
// a NAME typed in UTF-8 takes it in the C locale too.
TEST(ArcpackSelect, APatternTakesDoubleByteCharactersWholeInEveryLocale) {
  TempDir dir;
  // The character's second byte, 5C, equals a backslash. Read as a separator, it would split the
  // name and ? could not match.
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("alone.arc"),
      archive_writer::BuildArchive({{"cg\\\x95\x5c.bmp", "k"}})));
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("after.arc"),
      archive_writer::BuildArchive(
          {{"cg\\a.bmp", "a"}, {"cg\\\x95\x5c.bmp", "k"}})));
  // With -v the number of entries listed goes to standard error, which gives the match count
  // without decoding names.
  const auto expectTaken = [&](const char* archive, const char* pattern,
                               int count) {
    SCOPED_TRACE(std::string(archive) + " " + pattern);
    const RunResult run = Arcpack(dir, {"-t", "-v", archive, pattern});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, count == 1 ? "1 entry\n"
                                  : std::to_string(count) + " entries\n");
  };
  expectTaken("alone.arc", "cg/?.bmp", 1);
  expectTaken("after.arc", "cg/?.bmp", 2);
  // 表 is two bytes but one character, so two question marks must find nothing.
  const RunResult two = Arcpack(dir, {"-t", "alone.arc", "cg/??.bmp"});
  EXPECT_EQ(two.exitStatus, 1);
  EXPECT_EQ(two.err, "arcpack: cg/??.bmp: not in the archive\n");
  if (RunsUnderWine(ARCPACK_BINARY)) return;  // wine's code page follows LC_ALL
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const ScopedLocale set(locale);
    expectTaken("alone.arc", "cg/?.bmp", 1);
    expectTaken("alone.arc", "cg\\\xe8\xa1\xa8.bmp", 1);  // 表 in UTF-8
    expectTaken("alone.arc", "*\xe8\xa1\xa8*", 1);
    // The pattern has no slash, so it is matched below cg as well and removes both a.bmp and the
    // double-byte name.
    const RunResult excluded =
        Arcpack(dir, {"-t", "--exclude=?.bmp", "after.arc"});
    EXPECT_EQ(Names(excluded), "");
  }
  const ScopedLocale utf8("C.UTF-8");
  // The name comes out as three UTF-8 bytes; its 5C byte is not doubled as the separator before it
  // is.
  EXPECT_EQ(Names(Arcpack(dir, {"-t", "alone.arc", "cg/?.bmp"})),
            "cg\\\\\xe8\xa1\xa8.bmp\n");
}

TEST(ArcpackSelect, UsageErrors) {
  TempDir dir;
  // The directory is empty, so neither tree nor the archives named here exist: the complaint has
  // to come from checking the arguments. -t is reported under its long name, --list.
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--prune", "tree", "a.arc"}, "--prune goes with --like"},
      {{"--exclude=", "tree", "a.arc"}, "--exclude needs a pattern"},
      {{"-t", "--prune", "game.arc"}, "--list takes no other option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult run = Arcpack(dir, c.args);
    EXPECT_EQ(run.exitStatus, 2);
    // Compares the first line alone, so more text may follow it. If there is no newline, npos + 1
    // wraps to 0 and the resulting empty string fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "arcpack: " + c.why + "\n");
  }
}

}  // namespace
