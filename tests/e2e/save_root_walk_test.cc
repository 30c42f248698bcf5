// SPDX-License-Identifier: MIT
// How the programs reach the directories below the save path: with openat2
// refused (as a container's seccomp profile may refuse it), through trees
// thousands of levels deep, and for a name that ends in a separator, which
// names no file.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

RunResult Arcpack(const TempDir& dir, std::vector<std::string> arguments,
                  const std::string& launcher = "") {
  if (launcher.empty()) return RunWithInput(ARCPACK_BINARY, dir.path(), "", arguments);
  arguments.insert(arguments.begin(), {launcher, ARCPACK_BINARY});
  return RunWithInput(REFUSE_OPENAT2, dir.path(), "", arguments);
}

RunResult Arcunpack(const TempDir& dir, const std::string& launcher = "") {
  const std::string input = "game.arc\nout\n0\n";
  if (launcher.empty()) return RunWithInput(ARCUNPACK_BINARY, dir.path(), input);
  return RunWithInput(REFUSE_OPENAT2, dir.path(), input,
                      {launcher, ARCUNPACK_BINARY});
}

// Every entry is written when openat2 is refused, whatever the refusal:
// the walk stands in for it, decided once, for every writer thread.
TEST(OpenatRefused, EveryEntryIsWrittenByTheWalk) {
  const std::vector<Entry> entries = {
      {"top.txt", "top"},
      {"cg\\title.bmp", "title"},
      {"cg\\chara\\face01.bmp", "face one"},
      {"cg\\chara\\face02.bmp", "face two"},
      {"se\\deep\\er\\still\\click.wav", "click"},
      {"se\\deep\\other.wav", "other"},
  };
  const std::string expected =
      "cg/\ncg/chara/\ncg/chara/face01.bmp = face one\n"
      "cg/chara/face02.bmp = face two\ncg/title.bmp = title\n"
      "se/\nse/deep/\nse/deep/er/\nse/deep/er/still/\n"
      "se/deep/er/still/click.wav = click\nse/deep/other.wav = other\n"
      "top.txt = top\n";
  for (const int refusal : {EPERM, ENOSYS, EINVAL}) {
    SCOPED_TRACE(refusal);
    for (const bool packer : {true, false}) {
      SCOPED_TRACE(packer ? "arcpack -x -j 4" : "arcunpack");
      TempDir dir;
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                            BuildArchive(entries)));
      const std::string launcher = std::to_string(refusal);
      const RunResult run =
          packer ? Arcpack(dir, {"--extract", "-j", "4", "game.arc", "out"}, launcher)
                 : Arcunpack(dir, launcher);
      EXPECT_EQ(run.exitStatus, packer ? 0 : 1) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(ListTreeWithContents(dir.Join("out")), expected);
    }
  }
}

// A stored name that ends in a separator has no file name: the entry is
// told and counted, and nothing is written at the name before the
// separator, neither new nor over a file an earlier run left there.
TEST(TrailingSeparator, TheEntryIsRefusedNotWrittenUnderAnotherName) {
  const std::string archive =
      BuildArchive({{"pp/q.0\\/", std::string(24, 'q')}, {"pp\\ok.bin", "ok"}});
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "fresh");
    for (const bool packer : {true, false}) {
      SCOPED_TRACE(packer ? "arcpack -x" : "arcunpack");
      TempDir dir;
      ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), archive));
      if (earlier) {
        ASSERT_EQ(mkdir(dir.Join("out").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(dir.Join("out/pp").c_str(), 0777), 0);
        ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/pp/q.0"), "earlier"));
      }
      const RunResult run =
          packer ? Arcpack(dir, {"--extract", "game.arc", "out"}) : Arcunpack(dir);
      EXPECT_EQ(run.exitStatus, 1) << run.err;
      EXPECT_EQ(ReadWholeFile(dir.Join("out/pp/ok.bin")), "ok");
      struct stat info;
      if (earlier) {
        EXPECT_EQ(ReadWholeFile(dir.Join("out/pp/q.0")), "earlier");
      } else if (lstat(dir.Join("out/pp/q.0").c_str(), &info) == 0) {
        // The directory pass may make the level; no file is made there.
        EXPECT_TRUE(S_ISDIR(info.st_mode));
      }
      const std::string told = packer ? "arcpack: out/pp/q.0//: " : "arcunpack: out\\pp/q.0\\/: ";
      if (packer && earlier) {
        EXPECT_NE(run.err.find(told + "its directory was not made"),
                  std::string::npos)
            << run.err;
      } else {
        EXPECT_NE(run.err.find(told + "cannot create the file: Is a directory\n"),
                  std::string::npos)
            << run.err;
      }
      if (!packer) {
        EXPECT_NE(run.err.find("[Error] Entries Not Extracted: 1\n"),
                  std::string::npos)
            << run.err;
      }
    }
  }
}

// Levels of one-byte names, each ending in a backslash.
std::string Levels(char first, int depth) {
  std::string name;
  for (int level = 0; level < depth; ++level) {
    name += level == 0 ? first : static_cast<char>('a' + level % 26);
    name += '\\';
  }
  return name;
}

// Reads `file` below the levels of `name` (as Levels makes them), one level
// at a time: the whole path is longer than the system takes at once.
std::string ReadBelow(const std::string& top, const std::string& levels,
                      const std::string& file, bool* found) {
  *found = false;
  int current = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t at = 0; current >= 0 && at < levels.size(); at += 2) {
    const int next = openat(current, levels.substr(at, 1).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(current);
    current = next;
  }
  if (current < 0) return "";
  const int fd = openat(current, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  close(current);
  if (fd < 0) return "";
  *found = true;
  std::string bytes;
  char buffer[256];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  close(fd);
  return bytes;
}

// Removes the tree at `top` one level at a time, going back up by "..":
// no path to its bottom fits the system's limit, and rm takes seconds.
void RemoveDeep(const std::string& top) {
  std::vector<std::string> names;
  int current = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (current >= 0) {
    std::string below;
    DIR* listing = fdopendir(dup(current));
    if (listing == nullptr) break;
    while (dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat info;
      if (fstatat(current, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(info.st_mode)) {
        below = name;
        break;
      }
      unlinkat(current, name.c_str(), 0);
    }
    closedir(listing);
    int next = -1;
    if (!below.empty()) {
      names.push_back(below);
      next = openat(current, below.c_str(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } else if (!names.empty()) {
      next = openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (next >= 0) unlinkat(next, names.back().c_str(), AT_REMOVEDIR);
      names.pop_back();
    }
    close(current);
    current = next;
  }
  rmdir(top.c_str());
}

// Whole: every entry of trees 2040 levels deep, siblings at the bottom, and
// a second visit to a tree left before.
TEST(DeepTree, ArcpackExtractsEveryEntry) {
  constexpr int Depth = 2040;
  std::vector<Entry> entries;
  for (const char tree : {'a', 'b', 'a'}) {
    for (int i = 0; i < 3; ++i) {
      entries.push_back({Levels(tree, Depth) + tree + std::to_string(i) +
                             std::to_string(entries.size()),
                         std::to_string(entries.size())});
    }
  }
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                          BuildArchive(entries)));
    const RunResult run = Arcpack(dir, {"--extract", "-j", jobs, "game.arc", "out"});
    EXPECT_EQ(run.exitStatus, 0) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.size(), 0u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string& name = entries[i].name;
      const std::size_t cut = name.rfind('\\') + 1;
      bool found = false;
      EXPECT_EQ(ReadBelow(dir.Join("out"), name.substr(0, cut), name.substr(cut),
                          &found),
                entries[i].data);
      EXPECT_TRUE(found) << i;
    }
    RemoveDeep(dir.Join("out"));
    EXPECT_FALSE(PathExists(dir.Join("out")));
  }
}

}  // namespace
