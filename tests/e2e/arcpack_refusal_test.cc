// SPDX-License-Identifier: MIT
// arcpack's refusals, each once: exit status 1, a line that names the file
// and the reason, and the target left as it was, with nothing beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "pack/pack_tree.h"
#include "support/run_binary.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace {

using pack_tree::File;

void WriteTree(const std::string& root, const std::vector<File>& files) {
  mkdir(root.c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(root, files));
}

std::vector<File> NumberedFiles(int count) {
  std::vector<File> files;
  for (int i = 0; i < count; ++i) {
    files.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  return files;
}

// The target's bytes, unless it has grown too big to hold.
std::string TargetBytes(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return "(missing)";
  if (info.st_size > 4096) return std::to_string(info.st_size) + " bytes";
  return ReadWholeFile(path);
}

// The refusal of a name that Windows takes for one file with `other`'s.
std::string Clash(const std::string& other) {
  return "its stored name and that of " + other +
         " unpack to one file on Windows";
}

const std::string Original = archive_writer::BuildArchive(
    {{"cg\\a.bmp", "picture"}, {"se\\b.wav", "sound"}});

const std::string OutsideLinkRefusal =
    "arcpack: shadow.txt: a link to a file outside the directory; "
    "--dereference packs that file\n";

void MakeOutsideLink(const std::string& dir) {
  ASSERT_TRUE(archive_writer::WriteFile(dir + "/secret.txt", "secret"));
  ASSERT_EQ(symlink("../secret.txt", (dir + "/tree/shadow.txt").c_str()), 0);
}

struct RefusalCase {
  const char* label;
  std::vector<File> files;  // in "tree", beside an ordinary file
  std::string expected;     // the whole line on standard error
  std::vector<std::string> options;  // before "tree game.arc"
  void (*prepare)(const std::string& dir) = nullptr;
};

std::vector<RefusalCase> RefusalCases() {
  return {
      {"a name under 5 bytes", {{"a.bm", ""}},
       "arcpack: a.bm: stored name shorter than 5 bytes would not read back\n",
       {}},
      // 表 is 95 5C: "表..\\x.txt" holds ".." to the reader's byte-wise rule.
      {"a '..' behind a 0x5C trail byte", {{"表../x.txt", ""}},
       "arcpack: 表../x.txt: stored name holds a '..' component (0x5C trail bytes "
       "count as backslashes), so unpacking would skip it\n",
       {}},
      {"a character without a code page 932 form", {{"cg/\xf0\x9f\x98\x80.bmp", ""}},
       "arcpack: cg/\xf0\x9f\x98\x80.bmp: name has a character with no code "
       "page 932 form\n",
       {}},
      // The yen sign converts to 0x5C and would come back as a backslash.
      {"a character that does not come back", {{"\xc2\xa5" "100.txt", ""}},
       "arcpack: \xc2\xa5" "100.txt: name has a character with no code page 932 "
       "form\n",
       {}},
      {"a backslash in a name", {{"cg\\a.bmp", ""}},
       "arcpack: cg\\a.bmp: name holds a backslash, which the archive takes "
       "for a directory separator\n",
       {}},
      {"a name too long for any save path",
       {{"d/" + std::string(119, 'n') + ".bin", ""}},
       "arcpack: d/" + std::string(119, 'n') +
           ".bin: stored name longer than 124 bytes does not fit under any "
           "save path\n",
       {}},
      {"a device's name", {{"se/aux.wav", ""}},
       "arcpack: se/aux.wav: names a device on Windows (CON, NUL, COM1 and "
       "the like), so unpacking there would skip it\n",
       {}},
      {"a link to a directory", {},
       "arcpack: loop: neither a regular file nor a directory\n", {},
       [](const std::string& dir) {
         ASSERT_EQ(symlink(".", (dir + "/tree/loop").c_str()), 0);
       }},
      // A tree others can write must not hand over files beside it; -q
      // hides notes, not this.
      {"a link to a file outside the directory", {}, OutsideLinkRefusal, {},
       MakeOutsideLink},
      {"a link outside, quietly", {}, OutsideLinkRefusal, {"-q"},
       MakeOutsideLink},
      {"a link outside that an original's entry unpacks to", {},
       OutsideLinkRefusal, {"--like", "original.arc"},
       [](const std::string& dir) {
         MakeOutsideLink(dir);
         ASSERT_TRUE(archive_writer::WriteFile(
             dir + "/original.arc",
             archive_writer::BuildArchive(
                 {{"ordinary.txt", "o"}, {"shadow.txt", "s"}})));
       }},
      {"a link outside with --add", {}, OutsideLinkRefusal,
       {"--like", "original.arc", "--add"},
       [](const std::string& dir) {
         MakeOutsideLink(dir);
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc", Original));
       }},
      {"more than 3000 entries", NumberedFiles(3000),
       "an archive holds at most 3000 entries\n", {}},
      {"an archive past 4 GiB - 1", {},
       "arcpack: big.bin: the archive would pass 4 GiB - 1 bytes\n", {},
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/tree/big.bin", ""));
         ASSERT_EQ(truncate((dir + "/tree/big.bin").c_str(), 0xFFFFFFFFll), 0);
       }},
      {"a file the original does not hold", {},
       "arcpack: ordinary.txt: not in the original archive (--add appends "
       "it)\n",
       {"--like", "original.arc"},
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc", Original));
       }},
      {"an original that is no archive", {},
       "arcpack: original.arc: not an archive of this format, or its index "
       "is damaged (at byte 30: the file ends inside the index)\n",
       {"--like", "original.arc"},
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc",
                                               Original.substr(0, 30)));
       }},
      // Windows takes the two for one file, whichever system packs them.
      {"names equal but for ASCII case", {{"cg/Title.bmp", ""}, {"cg/title.bmp", ""}},
       "arcpack: cg/title.bmp: " + Clash("cg/Title.bmp") + "\n", {}},
      // And so it takes a name with trailing dots or blanks for the name
      // without them.
      {"names equal but for a trailing dot", {{"cg/a.bmp", ""}, {"cg/a.bmp.", ""}},
       "arcpack: cg/a.bmp.: " + Clash("cg/a.bmp") + "\n", {}},
      {"names equal but for a trailing blank", {{"a.bmp", ""}, {"a.bmp ", ""}},
       "arcpack: a.bmp : " + Clash("a.bmp") + "\n", {}},
      // A directory keeps its blanks, but not one trailing dot.
      {"a directory equal but for a trailing dot",
       {{"cg/a.bmp", ""}, {"cg /b.bmp", ""}, {"cg./a.bmp", ""}},
       "arcpack: cg/a.bmp: " + Clash("cg./a.bmp") + "\n", {}},
      {"names equal but for the case of Greek letters",
       {{"\xce\xb1.txt", ""}, {"\xce\x91.txt", ""}},
       "arcpack: \xce\xb1.txt: " + Clash("\xce\x91.txt") + "\n", {}},
      {"a name equal to the original's but for case", {{"cg/A.bmp", ""}},
       "arcpack: cg/A.bmp: " + Clash("cg\\a.bmp") + "\n",
       {"--like", "original.arc", "--add"},
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc", Original));
         ASSERT_EQ(unlink((dir + "/tree/ordinary.txt").c_str()), 0);
       }},
      {"a control byte in a name", {{"new\x1b]0;x\x07.txt", ""}},
       "arcpack: new\\x1b]0;x\\x07.txt: not in the original archive (--add "
       "appends it)\n",
       {"--like", "original.arc"},
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc", Original));
         ASSERT_EQ(unlink((dir + "/tree/ordinary.txt").c_str()), 0);
       }},
      // The stored name in the locale's encoding (the tests run in UTF-8).
      {"an original whose entry runs past its end", {},
       "arcpack: original.arc, entry 2 (\xe8\xa1\xa8\xe7\xb4\x99\\b.wav): its "
       "bytes run past the end of the archive\n",
       {"--like", "original.arc"},
       [](const std::string& dir) {
         const std::string cut =
             archive_writer::BuildArchive(
                 {{"cg\\a.bmp", "picture"}, {"\x95\x5c\x8e\x86\\b.wav", "sound"}});
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/original.arc",
                                               cut.substr(0, cut.size() - 1)));
         ASSERT_EQ(unlink((dir + "/tree/ordinary.txt").c_str()), 0);
       }},
  };
}

TEST(ArcpackRefusal, EachNamesTheFileAndLeavesNothingBehind) {
  const ScopedLocale locale("C.UTF-8");
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteTree(dir.Join("tree"), c.files);
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/ordinary.txt"), "o"));
    if (c.prepare != nullptr) c.prepare(dir.path());
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
    const std::string before = ListTree(dir.path());

    std::vector<std::string> args = c.options;
    args.push_back("tree");
    args.push_back("game.arc");
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
    EXPECT_EQ(run.exitStatus, 1);
    // More than 3000: which file is the 3001st depends on the directory.
    if (c.files.size() == 3000) {
      EXPECT_EQ(run.err.substr(run.err.find(": ", 9) + 2), c.expected);
    } else {
      EXPECT_EQ(run.err, c.expected);
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TargetBytes(dir.Join("game.arc")), "old");
    EXPECT_EQ(ListTree(dir.path()), before);
  }
}

// Among many names, every one that Windows would take for an earlier
// one's is refused, in the packed order (root first, then directories in
// byte order), the first and the last of them too; a letter folds after a
// double-byte character but never as its second byte ("\x83\x41" and
// "\x83\x61" are two katakana).
TEST(ArcpackRefusal, NamesEqualButForCaseAreFoundAmongManyAndReportedInOrder) {
  const ScopedLocale locale("C.UTF-8");
  const std::string a = "\xe3\x82\xa2";      // 83 41
  const std::string other = "\xe3\x83\x82";  // 83 61
  std::vector<File> files;
  for (int i = 0; i < 2000; ++i) {
    files.push_back({"d" + std::to_string(10 + i % 20) + "/f" +
                         std::to_string(1000 + i) + ".bin",
                     ""});
  }
  const std::vector<File> clashing = {
      {"A.bin", ""},         {"a.bin", ""},
      {"j/" + a + "A.bin", ""}, {"j/" + a + "a.bin", ""},
      {"j/" + a + ".bin", ""},  {"j/" + other + ".bin", ""},
      {"z9/Z.BIN", ""},      {"z9/Z.bin", ""},
      {"z9/z.bin", ""}};
  files.insert(files.end(), clashing.begin(), clashing.end());
  TempDir dir;
  WriteTree(dir.Join("tree"), files);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
  const std::string before = ListTree(dir.path());
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"tree", "game.arc"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "arcpack: a.bin: " + Clash("A.bin") + "\narcpack: j/" + a +
                         "a.bin: " + Clash("j/" + a + "A.bin") +
                         "\narcpack: z9/Z.bin: " + Clash("z9/Z.BIN") +
                         "\narcpack: z9/z.bin: " + Clash("z9/Z.BIN") + "\n");
  EXPECT_EQ(TargetBytes(dir.Join("game.arc")), "old");
  EXPECT_EQ(ListTree(dir.path()), before);

  for (const char* refused : {"a.bin", "z9/Z.bin", "z9/z.bin"}) {
    ASSERT_EQ(unlink(dir.Join(std::string("tree/") + refused).c_str()), 0);
  }
  ASSERT_EQ(unlink(dir.Join("tree/j/" + a + "a.bin").c_str()), 0);
  const RunResult packed =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"tree", "game.arc"});
  EXPECT_EQ(packed.exitStatus, 0);
  EXPECT_EQ(packed.err, "");
}

// One run with refusals of every kind: each is reported, the walk's and the
// names', and nothing is written.
TEST(ArcpackRefusal, EveryRefusedFileIsReportedBeforeTheRunEnds) {
  TempDir dir;
  WriteTree(dir.Join("tree"), {{"a.bm", ""},
                               {"se/aux.wav", ""},
                               {"cg/Title.bmp", ""},
                               {"cg/title.bmp", ""},
                               {"cg/\xf0\x9f\x98\x80.bmp", ""},
                               {"fine.txt", "f"}});
  ASSERT_EQ(symlink(".", dir.Join("tree/loop").c_str()), 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
  const std::string before = ListTree(dir.path());
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"tree", "game.arc"});
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = run.err.find('\n', start)) !=
                                   std::string::npos;
       start = end + 1) {
    lines.push_back(run.err.substr(start, end - start));
  }
  std::sort(lines.begin(), lines.end());
  const std::vector<std::string> expected = {
      "arcpack: a.bm: stored name shorter than 5 bytes would not read back",
      "arcpack: cg/title.bmp: " + Clash("cg/Title.bmp"),
      "arcpack: cg/\xf0\x9f\x98\x80.bmp: name has a character with no code "
      "page 932 form",
      "arcpack: loop: neither a regular file nor a directory",
      "arcpack: se/aux.wav: names a device on Windows (CON, NUL, COM1 and the "
      "like), so unpacking there would skip it",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(TargetBytes(dir.Join("game.arc")), "old");
  EXPECT_EQ(ListTree(dir.path()), before);
}

// Inputs that never end, or never come: each refused at once.
TEST(ArcpackRefusal, EndlessAndSpecialFilesEndAtOnce) {
  TempDir dir;
  WriteTree(dir.Join("tree"), {{"one.bin", "1"}});
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  const std::string broken =
      ": not an archive of this format, or its index is damaged (at byte ";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--list", "/dev/zero"},
       "arcpack: /dev/zero: not a regular file, so its entries' ranges "
       "cannot be checked\n"},
      {{"--like", "/dev/zero", "tree", "x.arc"},
       "arcpack: /dev/zero" + broken +
           "16: the index runs past where entry 1's data begins)\n"},
      {{"--list", "fifo"},
       "arcpack: fifo: not a regular file, so its entries' ranges cannot be "
       "checked\n"},
      {{"--like", "fifo", "tree", "x.arc"},
       "arcpack: fifo" + broken + "0: the file ends inside the index)\n"},
  };
  const std::string before = ListTree(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", c.args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListTree(dir.path()), before);
  }
}

// A write that fails half-way (here at a file size limit) removes the new
// file, and the old archive stays.
TEST(ArcpackRefusal, AFailedWriteLeavesNothingBehind) {
  TempDir dir;
  WriteTree(dir.Join("tree"), {{"large.bin", std::string(100000, 'L')}});
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
  const std::string before = ListTree(dir.path());
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 50000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const RunResult run =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"tree", "game.arc"});
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "arcpack: game.arc: cannot write: File too large\n");
  EXPECT_EQ(TargetBytes(dir.Join("game.arc")), "old");
  EXPECT_EQ(ListTree(dir.path()), before);
}

}  // namespace
