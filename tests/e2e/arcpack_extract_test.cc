// SPDX-License-Identifier: MIT
// arcpack --extract through the real binary: the tree it makes is
// arcunpack's, entries it cannot write are told one line each and leave no
// file, a broken index writes nothing, and the exit status says whether
// every entry asked for was written.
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
using archive_writer::WithField;

// Puts --extract ahead of the caller's arguments and gives the run empty standard input. The run
// works inside the test's temporary directory, so names such as "game.arc" and "out" are relative
// to it and turn up that way in the messages the tests compare.
RunResult Extract(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--extract"};
  all.insert(all.end(), args.begin(), args.end());
  return RunWithInput(ARCPACK_BINARY, dir.path(), "", all);
}

// arcunpack is driven through standard input, not arguments: the archive, the save path and a
// closing "0", one line each. The tests that compare trees take exit status 1 from it as a run
// that worked, where arcpack gives 0.
RunResult Unpack(const TempDir& dir, const std::string& archive,
                 const std::string& save) {
  return RunWithInput(ARCUNPACK_BINARY, dir.path(), archive + "\n" + save + "\n0\n");
}

struct TreeCase {
  std::string what;
  std::vector<Entry> entries;
  archive_writer::Layout layout;
};

// No expected tree is written down here. arcunpack unpacks the archive into "ref", arcpack
// extracts the same file into "out", and the two listings must agree, so a new case needs only its
// entries and a layout.
TEST(ArcpackExtract, MakesTheTreeArcunpackMakes) {
  archive_writer::Layout marked;
  // The length is given because the header ends in a zero byte; built from the literal alone, the
  // string would stop after two bytes.
  marked.header = std::string("\xff\x01\x00", 3);
  marked.leadByte = '\x7f';
  const std::vector<TreeCase> cases = {
      {"flat and nested",
       {{"readme.txt", "read me"},
        {"cg\\title.bmp", std::string(3000, 'b')},
        {"cg\\chara\\face01.bmp", "face"},
        {"se\\click.wav", ""}},
       {}},
      // 表紙 and ソ, whose second byte is 0x5C: part of the character.
      {"code page 932 names",
       {{"scenario\\\x95\x5c\x8e\x86.txt", "cover"},
        {"\x83\x5c\x83\x74\x83\x67\\a.txt", "soft"}},
       {}},
      {"a later entry of the same name wins",
       {{"data\\same.bin", "first"}, {"data\\same.bin", "second"}},
       {}},
      {"slashes and doubled separators",
       {{"a/b.txt", "slash"}, {"c\\\\d.txt", "double"}},
       {}},
      {"header and lead bytes of any value", {{"only.dat", "x"}}, marked},
      {"directories that differ in case",
       {{"CG\\a.txt", "upper"}, {"cg\\a.txt", "lower"}},
       {}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that neither tree holds files left by the case before.
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                          BuildArchive(c.entries, c.layout)));
    const RunResult unpacked = Unpack(dir, "game.arc", "ref");
    // Fatal on purpose: without the reference tree the comparison below would say nothing about
    // arcpack.
    ASSERT_EQ(unpacked.exitStatus, 1) << unpacked.err;
    const RunResult run = Extract(dir, {"game.arc", "out"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ListTreeWithContents(dir.Join("out")), ListTreeWithContents(dir.Join("ref")));
  }
}

TEST(ArcpackExtract, SampleArchiveGivesArcunpacksTree) {
  TempDir dir;
  ASSERT_EQ(Unpack(dir, SAMPLE_ARCHIVE, "ref").exitStatus, 1);
  const RunResult run = Extract(dir, {SAMPLE_ARCHIVE, "out"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // Two empty listings would compare equal, so the reference has to hold something before the
  // comparison counts.
  EXPECT_NE(ListTree(dir.Join("ref")), "");
  EXPECT_EQ(ListTreeWithContents(dir.Join("out")), ListTreeWithContents(dir.Join("ref")));
}

// Entries that cannot be written each get one line; the others are written.
TEST(ArcpackExtract, EntriesNotWrittenAreToldAndLeaveNoFile) {
  // The range edits below pick entries by position, 3 for past.bin and 4 for reversed.bin, so an
  // entry added above them shifts those numbers. The name with the line feed goes one level down
  // and one up, which would land in the save path itself; it is still expected to be refused, so a
  // name need not climb out on balance to fail.
  const std::vector<Entry> entries = {
      {"good\\first.txt", "1"},
      {"..\\up.txt", "climb"},
      {"cg\\..\\..\\up2.txt", "climb"},
      {"bad\\past.bin", "past"},
      {"bad\\reversed.bin", "back"},
      {"a\nb\\..\\x.txt", "control"},
      {"good\\last.txt", "2"},
  };
  std::string bytes = BuildArchive(entries);
  const archive_writer::Place past = archive_writer::PlaceOf(entries, 3);
  // Past the end by one byte; and a size that wraps the end below the offset.
  const std::uint32_t pastOffset =
      archive_writer::FieldAt(bytes, past.offsetField);
  // The size becomes the file's length less the entry's offset, plus one. With 200 bytes and an
  // offset of 150 that is 51, so the entry would end at 201, one past the last valid end.
  bytes = WithField(bytes, past.sizeField,
                    static_cast<std::uint32_t>(bytes.size()) - pastOffset + 1);
  // In 32 bits, adding 0xFFFFFFFF is the same as taking one away: an offset of 150 gives an end of
  // 149. A check of the end against the file's length alone would let that through, hence the
  // separate message about a range that ends before it starts.
  bytes = WithField(bytes, archive_writer::PlaceOf(entries, 4).sizeField,
                    0xFFFFFFFFu);
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), bytes));
  const RunResult run = Extract(dir, {"game.arc", "out"});
  EXPECT_EQ(run.exitStatus, 1);
  // The lines come in archive order. Names refused for where they lead are shown as the archive
  // spells them, while range faults are shown with the path under "out". The line feed appears as
  // \x0a, which keeps that message on one line.
  EXPECT_EQ(run.err,
            "arcpack: ..\\up.txt: the name leads outside the save path\n"
            "arcpack: cg\\..\\..\\up2.txt: the name leads outside the save "
            "path\n"
            "arcpack: out/bad/past.bin: the archive ends inside the entry\n"
            "arcpack: out/bad/reversed.bin: the range ends before it starts\n"
            "arcpack: a\\x0ab\\..\\x.txt: the name leads outside the save "
            "path\n");
  // The list starts at the temporary directory, not at "out", so a file that climbed one level
  // would show. There is no out/bad/ either: entries that fail their range check leave no
  // directory behind.
  EXPECT_EQ(ListTree(dir.path()),
            "game.arc\nout/\nout/good/\nout/good/first.txt\nout/good/last.txt\n");
}

// The byte offset where the walk found the index broken; nothing on disk.
TEST(ArcpackExtract, BrokenIndexIsToldWithItsOffsetAndWritesNothing) {
  const std::string whole = BuildArchive({{"first.txt", "1"}, {"second.txt", "2"}});
  // Entry 0's offset field says where the index ends: the first name is the
  // whole index then, and the second entry's bytes pass it.
  const std::string shortIndex = WithField(whole, 8, 20);
  // The last field holds just the part of the message that changes; the fixed words around it are
  // added at the comparison.
  struct Broken {
    std::string what;
    std::string bytes;
    std::string says;
  };
  // In the three cut files the reported offset equals the file's length: 0, 2 and 19. In the last
  // case it is 20, the value put into entry 0's offset field.
  const std::vector<Broken> cases = {
      {"empty file", "", "at byte 0: the file ends inside the index"},
      {"inside the header", "AR", "at byte 2: the file ends inside the index"},
      {"inside the first name", whole.substr(0, 19),
       "at byte 19: the file ends inside the index"},
      {"a name past the index end", shortIndex,
       "at byte 20: the index runs past where entry 1's data begins"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), c.bytes));
    // Neither "out" nor "out/deep" exists beforehand, so the listing below also shows that no
    // directory is made before the index has been accepted.
    const RunResult run = Extract(dir, {"game.arc", "out/deep"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "arcpack: game.arc: not an archive of this format, or its index "
              "is damaged (" + c.says + ")\n");
    EXPECT_EQ(ListTree(dir.path()), "game.arc\n");
  }
  // This directory serves both remaining runs and starts without an archive, so an empty listing
  // after each one means that nothing was made.
  TempDir dir;
  const RunResult missing = Extract(dir, {"none.arc", "out"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err,
            "arcpack: none.arc: cannot open the archive: No such file or "
            "directory\n");
  EXPECT_EQ(ListTree(dir.path()), "");
  // A device opens but has no length to check the ranges against.
  const RunResult device = Extract(dir, {"/dev/zero", "out"});
  EXPECT_EQ(device.exitStatus, 1);
  EXPECT_EQ(device.err,
            "arcpack: /dev/zero: not a regular file, so its entries' ranges "
            "cannot be checked\n");
  EXPECT_EQ(ListTree(dir.path()), "");
}

TEST(ArcpackExtract, NamesSelectEntriesAndAMissingNameFails) {
  const std::vector<Entry> entries = {
      {"readme.txt", "r"},
      {"cg\\title.bmp", "t"},
      {"cg\\chara\\face01.bmp", "f"},
      {"scenario\\\x95\x5c\x8e\x86.txt", "c"},
  };
  // The tree is what should appear beside game.arc; the archive's own line is put in front of it
  // at the comparison.
  struct Selection {
    std::vector<std::string> names;
    int exitStatus;
    std::string tree;
    std::string err;
  };
  // A NAME may use either separator, and a directory's name takes what lies below it. "cg\t" is
  // merely the beginning of cg\title.bmp and takes nothing, so a prefix that stops inside a
  // component is no match. The Japanese name is given in this source's encoding and still finds
  // the entry stored as code page 932 bytes. Names that match nothing make the status 1 but do not
  // hold back the others.
  const std::vector<Selection> cases = {
      {{"cg\\title.bmp"}, 0, "out/\nout/cg/\nout/cg/title.bmp\n", ""},
      {{"cg/title.bmp", "readme.txt"},
       0,
       "out/\nout/cg/\nout/cg/title.bmp\nout/readme.txt\n",
       ""},
      {{"cg/chara"}, 0, "out/\nout/cg/\nout/cg/chara/\nout/cg/chara/face01.bmp\n", ""},
      {{"scenario/表紙.txt"}, 0, "out/\nout/scenario/\nout/scenario/表紙.txt\n", ""},
      {{"readme.txt", "nothere.txt", "cg\\t"},
       1,
       "out/\nout/readme.txt\n",
       "arcpack: nothere.txt: not in the archive\n"
       "arcpack: cg\\t: not in the archive\n"},
  };
  for (const Selection& c : cases) {
    std::string shown;
    for (const std::string& name : c.names) shown += " " + name;
    SCOPED_TRACE("names" + shown);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), BuildArchive(entries)));
    std::vector<std::string> args = {"game.arc", "out"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const RunResult run = Extract(dir, args);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ListTree(dir.path()), "game.arc\n" + c.tree);
  }
}

// Written paths go to standard output and the refused entry goes to standard error alone. The
// control byte in the last name is printed as the four characters \x07.
TEST(ArcpackExtract, VerboseShowsEachFileWritten) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      BuildArchive({{"readme.txt", "r"}, {"..\\up.txt", "u"}, {"cg\\a\x07.bmp", "a"}})));
  const RunResult run = Extract(dir, {"-v", "game.arc", "out"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "out/readme.txt\nout/cg/a\\x07.bmp\n");
  EXPECT_EQ(run.err,
            "arcpack: ..\\up.txt: the name leads outside the save path\n");
}

// DIR and its missing parents are made; paths far past arcunpack's 126
// characters are the system's business only.
TEST(ArcpackExtract, MakesDirAndItsParentsWithNoLengthLimitOfItsOwn) {
  TempDir dir;
  const std::string level(100, 'd');
  // The name is 100 + 1 + 100 + 1 + 120 = 322 characters long, yet each component stays under the
  // 255 bytes that common file systems allow. With the 205 characters of the target and a slash,
  // the whole path comes to 528.
  const std::string name = level + "\\" + level + "\\" + std::string(120, 'f');
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                        BuildArchive({{name, "deep"}})));
  const std::string target = "a/" + level + "/b/" + level;
  const RunResult run = Extract(dir, {"game.arc", target});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.Join(target + "/" + level + "/" + level + "/" +
                                   std::string(120, 'f'))),
            "deep");
}

// Never through a link: a file that is a link, or has other links, is
// replaced; nothing goes through a symlinked directory below DIR. An
// existing file is replaced, and the archive itself is never written.
TEST(ArcpackExtract, ReplacesFilesAndNeverWritesThroughALink) {
  TempDir dir;
  mkdir(dir.Join("out").c_str(), 0777);
  mkdir(dir.Join("elsewhere").c_str(), 0777);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("elsewhere/kept.txt"), "kept"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("elsewhere/linked.txt"), "linked"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/old.txt"), "old old old"));
  // A relative link target is resolved from the directory that holds the link, so this one leads
  // from out/ to elsewhere/kept.txt.
  ASSERT_EQ(symlink("../elsewhere/kept.txt", dir.Join("out/link.txt").c_str()), 0);
  // Both names share one inode. Writing into out/hard.txt in place would also change
  // elsewhere/linked.txt, which is read back at the end.
  ASSERT_EQ(link(dir.Join("elsewhere/linked.txt").c_str(),
                 dir.Join("out/hard.txt").c_str()), 0);
  // If this link were followed, the entry sub\in.txt would land in elsewhere/in.txt.
  ASSERT_EQ(symlink("../elsewhere", dir.Join("out/sub").c_str()), 0);
  const std::string archive = BuildArchive({{"old.txt", "new"},
                                            {"link.txt", "L"},
                                            {"hard.txt", "H"},
                                            {"sub\\in.txt", "S"},
                                            {"game.arc", "overwrite"}});
  // The archive sits in the directory it is extracted to and holds an entry with its own file
  // name, so that entry's target is the file being read.
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/game.arc"), archive));
  const RunResult run = Extract(dir, {"out/game.arc", "out"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "arcpack: out/sub/in.txt: a symbolic link lies in its path\n"
            "arcpack: out/game.arc: the file would be the archive itself\n");
  // The old content is longer than the new, so writing over it without cutting it first would
  // leave "new old old".
  EXPECT_EQ(ReadWholeFile(dir.Join("out/old.txt")), "new");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/link.txt")), "L");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/hard.txt")), "H");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/game.arc")), archive);
  EXPECT_EQ(ReadWholeFile(dir.Join("elsewhere/kept.txt")), "kept");
  EXPECT_EQ(ReadWholeFile(dir.Join("elsewhere/linked.txt")), "linked");
  EXPECT_FALSE(PathExists(dir.Join("elsewhere/in.txt")));
}

TEST(ArcpackExtract, UsageErrorsExitWithTwo) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                        BuildArchive({{"a.txt", "a"}})));
  // These are whole command lines, run without the helper that puts --extract in front, since the
  // choice of mode is part of what is wrong in some of them.
  const std::vector<std::vector<std::string>> cases = {
      {"--extract", "game.arc", ""},
      {"-x"},
      {"--extract", "--diff", "game.arc", "out"},
      {"--extract", "--list", "game.arc", "out"},
      {"-d", "-v", "game.arc", "out"},
      {"-x", "-C", "", "game.arc"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += " '" + arg + "'";
    SCOPED_TRACE("arcpack" + shown);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
    EXPECT_EQ(run.exitStatus, 2);
    // The reason on one line, and where the usage is on the next.
    EXPECT_EQ(run.err.find("arcpack: "), 0u);
    // The closing hint is 22 bytes with its line feed. The first line feed must come right before
    // it, so the reason takes exactly one line: with a 40-byte reason the total is 62, the line
    // feed is at 39, and 39 + 1 = 62 - 22.
    EXPECT_EQ(run.err.find('\n') + 1, run.err.size() - 22) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 22), "Try 'arcpack --help'.\n");
    EXPECT_EQ(ListTree(dir.path()), "game.arc\n");
  }
}

TEST(ArcpackExtract, ProgressBarOnlyOnATerminalForWorkThatLasts) {
  // Enough -v lines to fill the terminal's buffer: the run waits on them
  // while the test does not read, and so lasts past the quiet second.
  std::vector<Entry> entries;
  // With -v each entry prints a line of a little over 70 bytes, about 147,000 in all. The count of
  // 2000 is also looked for in the bar's text below.
  for (int i = 0; i < 2000; ++i) {
    entries.push_back({"dir\\" + std::string(60, 'n') + std::to_string(i), "x"});
  }
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), BuildArchive(entries)));

  // Without -v nothing holds the run up, so it is over before a bar is due and the terminal stays
  // empty.
  const std::string quick = ShownOnTerminal(
      ARCPACK_BINARY, dir.path(), {"-x", "game.arc", "quick"}, "C.UTF-8");
  EXPECT_EQ(quick, "");

  const std::string slow = ShownOnTerminal(
      ARCPACK_BINARY, dir.path(), {"-x", "-v", "game.arc", "slow"}, "C.UTF-8", 2);
  // A drawing starts with a carriage return and an opening bracket, and this pair is what the
  // searches below go by.
  const std::size_t bar = slow.find("\r[");
  ASSERT_NE(bar, std::string::npos) << slow.substr(0, 200);
  EXPECT_NE(slow.find("/2000 entries", bar), std::string::npos);
  // Each drawing is taken off again, the last one too: blanks over it and
  // the cursor back at the start of the line.
  const std::size_t last = slow.rfind("\r[");
  // The search starts one past the last drawing's own carriage return, so it finds the one that
  // starts the erasing; the next one ends it. If they stand at 500 and 560, the 59 characters
  // between them must be blanks.
  const std::size_t blanks = slow.find('\r', last + 1);
  ASSERT_NE(blanks, std::string::npos);
  const std::size_t after = slow.find('\r', blanks + 1);
  ASSERT_NE(after, std::string::npos);
  // Two carriage returns side by side would make the comparison below one of two empty strings,
  // which would pass with nothing erased.
  EXPECT_GT(after, blanks + 1);
  EXPECT_EQ(slow.substr(blanks + 1, after - blanks - 1),
            std::string(after - blanks - 1, ' '));
  // The entry names do not contain this word, so finding it after the erasing would mean that the
  // bar was drawn again.
  EXPECT_EQ(slow.find("entries", after), std::string::npos);

  const RunResult piped = Extract(dir, {"game.arc", "piped"});
  EXPECT_EQ(piped.exitStatus, 0);
  EXPECT_EQ(piped.err, "");
}

}  // namespace
