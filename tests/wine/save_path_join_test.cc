// SPDX-License-Identifier: MIT
// Where both Windows programs put entries under wine when the save path is
// a root or a drive: a save path that ends in a separator takes no second
// one, so "\" and a stored name "host\share\x" never make a server's share
// (wine's UNC device is $WINEPREFIX/dosdevices/unc), and a drive alone is
// refused by both. And the levels both make, dots and blanks included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;

std::string Prefix() {
  const char* prefix = std::getenv("WINEPREFIX");
  return prefix == nullptr ? std::string() : prefix;
}

// A drive letter of wine's whose root is `directory`, for as long as it
// lives: "\" in a run started there is then the directory, not the root of
// the machine. Wine takes the drive that holds the working directory most
// closely.
class MappedDrive {
 public:
  explicit MappedDrive(const std::string& directory) {
    for (char letter = 'y'; letter >= 'm'; --letter) {
      const std::string link =
          Prefix() + "/dosdevices/" + std::string(1, letter) + ":";
      if (symlink(directory.c_str(), link.c_str()) == 0) {
        link_ = link;
        return;
      }
    }
  }
  ~MappedDrive() {
    if (!link_.empty()) unlink(link_.c_str());
  }
  bool mapped() const { return !link_.empty(); }

 private:
  std::string link_;
};

// A share on wine's UNC device that a write through \\HOST\share would
// reach; removed with what it holds.
class UncShare {
 public:
  explicit UncShare(const std::string& host)
      : host_(Prefix() + "/dosdevices/unc/" + host) {
    MakeDir(Prefix() + "/dosdevices/unc");
    MakeDir(host_);
    MakeDir(host_ + "/share");
  }
  ~UncShare() { RemoveTree(host_); }
  std::string Held() const { return ListTree(host_ + "/share"); }

 private:
  std::string host_;
};

std::string UniqueHost(const TempDir& dir) {
  return "joinhost" + dir.path().substr(dir.path().rfind('-') + 1);
}

TEST(WindowsSavePath, ARootSavePathReachesNoServer) {
  if (Prefix().empty()) GTEST_SKIP() << "WINEPREFIX not set";
  for (const char* save : {"\\", "/"}) {
    for (const bool arcpack : {false, true}) {
      SCOPED_TRACE(std::string(arcpack ? "arcpack.exe -x -C " : "arcunpack.exe ") +
                   save);
      TempDir dir;
      const std::string host = UniqueHost(dir);
      const UncShare share(host);
      const MappedDrive drive(dir.path());
      ASSERT_TRUE(drive.mapped());
      // Wine takes a path that begins with a slash for one of the machine's
      // own, from its root: after "/" only the rooted names, which are
      // refused, are tried.
      const bool slash = save[0] == '/';
      std::vector<Entry> entries = {{"\\" + host + "\\share\\y.txt", "y"},
                                    {"/" + host + "/share/z.txt", "z"}};
      if (!slash) entries.push_back({host + "\\share\\x.txt", "x"});
      ASSERT_TRUE(archive_writer::WriteFile(
          dir.Join("a.arc"), archive_writer::BuildArchive(entries)));
      const RunResult run =
          arcpack ? RunWithInput(ARCPACK_BINARY, dir.path(), "",
                                 {"-x", "-C", save, "a.arc"})
                  : RunWithInput(ARCUNPACK_BINARY, dir.path(),
                                 std::string("a.arc\n") + save + "\n0\n");
      EXPECT_EQ(share.Held(), "");
      EXPECT_EQ(run.exitStatus, 1) << run.err;
      // The root the user named, which here is the test's own directory;
      // the rooted names are refused.
      if (slash) {
        EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
        continue;
      }
      EXPECT_EQ(ReadWholeFile(dir.Join(host + "/share/x.txt")), "x");
      EXPECT_EQ(ListTree(dir.path()), "a.arc\n" + host + "/\n" + host +
                                          "/share/\n" + host + "/share/x.txt\n");
    }
  }
}

// "C:" alone is drive C's current directory, and with the backslash after
// it that drive's root: arcpack refuses it before it opens the archive.
TEST(WindowsSavePath, ADriveAloneIsRefusedByArcpack) {
  if (Prefix().empty()) GTEST_SKIP() << "WINEPREFIX not set";
  const struct {
    std::vector<std::string> command;
    std::string drive;
  } cases[] = {
      {{"-x", "-C", "C:", "a.arc"}, "C:"},
      {{"-x", "a.arc", "c:"}, "c:"},
      {{"--extract", "--directory=C:", "a.arc"}, "C:"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string>& command = c.command;
    const std::string& drive = c.drive;
    TempDir dir;
    const std::string name = "arcpack-root-" + UniqueHost(dir) + ".bin";
    SCOPED_TRACE(command[1] + " " + command[2]);
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), archive_writer::BuildArchive({{name, "escaped"}})));
    const RunResult run = RunWithInput(ARCPACK_BINARY, dir.path(), "", command);
    const std::string onDriveC = Prefix() + "/drive_c/" + name;
    const bool escaped = PathExists(onDriveC);
    std::remove(onDriveC.c_str());
    EXPECT_FALSE(escaped) << onDriveC;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "arcpack: " + drive +
                           ": a drive without a directory, whose entries would "
                           "land at the drive's root; give the root with a "
                           "backslash after the colon, or a directory\n");
    EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
  }
}

// The reasons on standard error with each tool's name and save path taken
// off, and arcunpack's closing count left out.
std::vector<std::string> Reasons(const std::string& err, const std::string& start) {
  std::vector<std::string> reasons;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    if (line.compare(0, start.size(), start) == 0) {
      reasons.push_back(line.substr(start.size()));
    } else if (line.compare(0, 7, "[Error]") != 0) {
      reasons.push_back("unexpected: " + line);
    }
    at = end + 1;
  }
  return reasons;
}

// Windows trims a level's trailing dots and blanks where the path ends, not
// where a separator follows it: both tools ask for every level with the
// separator after it, so the same names give the same tree and the same
// reasons, all of it inside the save directory.
TEST(WindowsSavePath, LevelsEndingInDotsOrBlanksGiveBothToolsOneTree) {
  const std::vector<Entry> entries = {
      {".. \\evil3.txt", "3"},  {"....\\evil4.txt", "4"},
      {"c\\.. .\\evil6.txt", "6"}, {"a.\\b.txt", "ab"},
      {"a \\b.txt", "a b"},     {"a..\\b.txt", "a..b"},
      {"... \\z.txt", "z"},
      {". \\w.txt", "w"},       {"d\\..  \\v.txt", "v"},
      {"e. \\f.txt", "f"},      {"g\\h.\\i.txt", "i"},
  };
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"),
                                        archive_writer::BuildArchive(entries)));
  const RunResult unpacked =
      RunWithInput(ARCUNPACK_BINARY, dir.path(), "a.arc\nsave\\ref\n0\n");
  EXPECT_EQ(unpacked.exitStatus, 1) << unpacked.err;
  const RunResult packed =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"-x", "a.arc", "save\\out"});
  EXPECT_EQ(ListTreeWithContents(dir.Join("save/out")),
            ListTreeWithContents(dir.Join("save/ref")));
  EXPECT_NE(ListTree(dir.Join("save/ref")), "");
  EXPECT_EQ(Reasons(packed.err, "arcpack: save\\out"),
            Reasons(unpacked.err, "arcunpack: save\\ref"));
  // Wine takes "..." for "..", and refuses both the level and the file
  // below it: one tree, but arcpack tells the level that was not made,
  // arcunpack the file's own reason.
  TempDir dots;
  ASSERT_TRUE(archive_writer::WriteFile(
      dots.Join("a.arc"), archive_writer::BuildArchive({{"x\\...\\y.txt", "y"}})));
  RunWithInput(ARCUNPACK_BINARY, dots.path(), "a.arc\nsave\\ref\n0\n");
  RunWithInput(ARCPACK_BINARY, dots.path(), "", {"-x", "a.arc", "save\\out"});
  EXPECT_EQ(ListTreeWithContents(dots.Join("save/out")),
            ListTreeWithContents(dots.Join("save/ref")));
  EXPECT_EQ(DirectoryNames(dots.Join("save")), (std::vector<std::string>{"out", "ref"}));
  // Nothing beside the two trees.
  EXPECT_EQ(DirectoryNames(dir.path()), (std::vector<std::string>{"a.arc", "save"}));
  EXPECT_EQ(DirectoryNames(dir.Join("save")), (std::vector<std::string>{"out", "ref"}));
}

}  // namespace
