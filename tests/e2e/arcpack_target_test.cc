// SPDX-License-Identifier: MIT
// What arcpack does to the archive it writes: never packs it into itself,
// keeps its permission bits and links, flushes it to disk before it takes
// the old one's place, and leaves no half-written file when it is stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "pack/pack_tree.h"
#include "support/held_run.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

RunResult Pack(const std::string& dir, const std::vector<std::string>& args) {
  return RunWithInput(ARCPACK_BINARY, dir, "", args);
}

// The stored names of an archive, one per line, as --list shows them
// (a backslash doubled).
std::string Listed(const std::string& dir, const std::string& archive) {
  const RunResult list = Pack(dir, {"--list", archive});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  std::string names;
  std::size_t start = 0;
  for (std::size_t end; (end = list.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = list.out.substr(start, end - start);
    if (line.size() > 28 && line[5] == ' ') names += line.substr(28) + "\n";
  }
  return names;
}

struct SelfCase {
  const char* label;
  std::string target;  // as given, from the test directory
  int runs;  // the last finds the archive in the tree
  void (*prepare)(const std::string& dir) = nullptr;
};

TEST(ArcpackTarget, IsNeverPackedIntoItself) {
  const std::vector<SelfCase> cases = {
      {"inside the directory", "tree/self.arc", 2},
      {"another spelling", "tree/../tree/./self.arc", 2},
      {"through a link to it", "alias.arc", 2,
       [](const std::string& dir) {
         ASSERT_EQ(symlink("tree/self.arc", (dir + "/alias.arc").c_str()), 0);
       }},
      // Once replaced, the old file under the other name is another file.
      {"a hard link in the directory", "outside.arc", 1,
       [](const std::string& dir) {
         ASSERT_TRUE(archive_writer::WriteFile(dir + "/outside.arc", "old"));
         ASSERT_EQ(link((dir + "/outside.arc").c_str(),
                        (dir + "/tree/hard.arc").c_str()),
                   0);
       }},
  };
  for (const SelfCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    mkdir(dir.Join("tree").c_str(), 0777);
    ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"a.txt/one.bin", "1"}}));
    if (c.prepare != nullptr) c.prepare(dir.path());
    RunResult last;
    for (int run = 0; run < c.runs; ++run) {
      last = Pack(dir.path(), {"tree", c.target});
      ASSERT_EQ(last.exitStatus, 0) << last.err;
    }
    EXPECT_EQ(Listed(dir.path(), c.target), "a.txt\\\\one.bin\n");
    EXPECT_NE(last.err.find(": left out: it is the archive being written\n"),
              std::string::npos)
        << last.err;
  }
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The umask stays out of it: an existing archive's bits are kept as they
// are, and a new one gets those of any new file.
TEST(ArcpackTarget, KeepsThePermissionBitsOfTheArchiveItReplaces) {
  const mode_t mask = umask(022);
  for (const mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(std::to_string(mode));
    TempDir dir;
    mkdir(dir.Join("tree").c_str(), 0777);
    ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
    ASSERT_EQ(chmod(dir.Join("game.arc").c_str(), mode), 0);
    const RunResult run = Pack(dir.path(), {"tree", "game.arc"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ModeOf(dir.Join("game.arc")), mode);
  }
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  ASSERT_EQ(Pack(dir.path(), {"tree", "new.arc"}).exitStatus, 0);
  EXPECT_EQ(ModeOf(dir.Join("new.arc")), 0644u);
  umask(mask);
}

// The link stays, and what it leads to (through a second link, into
// another directory) gets the new bytes.
TEST(ArcpackTarget, ReplacesWhatALinkLeadsToAndKeepsTheLink) {
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  mkdir(dir.Join("store").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("store/real.arc"), "old"));
  ASSERT_EQ(symlink("real.arc", dir.Join("store/second.arc").c_str()), 0);
  ASSERT_EQ(symlink("store/second.arc", dir.Join("game.arc").c_str()), 0);
  const RunResult run = Pack(dir.path(), {"tree", "game.arc"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  struct stat info;
  ASSERT_EQ(lstat(dir.Join("game.arc").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat(dir.Join("store/second.arc").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  archive_writer::Layout zeros;
  zeros.header = std::string(3, '\0');
  EXPECT_EQ(ReadWholeFile(dir.Join("store/real.arc")),
            archive_writer::BuildArchive({{"one.bin", "1"}}, zeros));
  EXPECT_EQ(ListTree(dir.Join("store")), "real.arc\nsecond.arc\n");
}

// Whether the file is on the disk before it takes the old one's place
// shows only in the calls made: strace records them.
TEST(ArcpackTarget, FlushesTheFileBeforeTheRenameAndTheDirectoryAfter) {
  if (system("strace -f -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed or may not trace here";
  }
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  const std::string trace = dir.Join("trace");
  // The leak checker of a sanitized build cannot run under ptrace.
  const std::string command =
      "cd '" + dir.path() +
      "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -o trace"
      " -e trace=fsync,rename,renameat,renameat2 '" ARCPACK_BINARY
      "' tree game.arc >/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0);
  std::ifstream in(trace);
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) {
    for (const char* call : {"fsync(", "rename"}) {
      const std::size_t at = line.find(call);
      if (at != std::string::npos && line.find("= 0") != std::string::npos) {
        calls.push_back(call == std::string("fsync(") ? "fsync" : "rename");
      }
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync", "rename", "fsync"}));
}

// Every signal that ends a process by default and can be caught.
const int StoppingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                               SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU};

// Starts arcpack packing a large file, stops it with `stopBy` while the new
// file is being written, and returns its wait status.
int InterruptedRun(const TempDir& dir, int stopBy) {
  const pid_t child = held_run::StartAndHoldInMiddle(
      [&] {
        // A run done before it was caught replaced the target.
        archive_writer::WriteFile(dir.Join("game.arc"), "old");
        const pid_t pid = fork();
        if (pid == 0) {
          for (const int s : StoppingSignals) ::signal(s, SIG_DFL);
          // SIGQUIT's core would land in the directory looked at.
          const struct rlimit noCore = {0, 0};
          setrlimit(RLIMIT_CORE, &noCore);
          if (chdir(dir.path().c_str()) != 0) _exit(127);
          execl(ARCPACK_BINARY, ARCPACK_BINARY, "tree", "game.arc",
                static_cast<char*>(nullptr));
          _exit(127);
        }
        return pid;
      },
      // The new file is made once the tree is walked, named after the
      // target, and renamed to it once whole.
      [&] {
        return ListTree(dir.path()).find("game.arc.") != std::string::npos;
      });
  if (child <= 0) return -1;
  held_run::SignalHeld(child, stopBy);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(ArcpackTarget, ASignalRemovesTheNewFileAndEndsTheRunByIt) {
  for (const int stopBy : StoppingSignals) {
    if (held_run::ThreadSanitizerTakesAtOnce(stopBy)) continue;
    SCOPED_TRACE(strsignal(stopBy));
    TempDir dir;
    mkdir(dir.Join("tree").c_str(), 0777);
    // Sparse: big to copy, nothing on the disk.
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("tree/big.bin"), ""));
    ASSERT_EQ(truncate(dir.Join("tree/big.bin").c_str(), 1ll << 31), 0);
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), "old"));
    const std::string before = ListTree(dir.path());
    const int status = InterruptedRun(dir, stopBy);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), stopBy);
    EXPECT_EQ(ListTree(dir.path()), before);
    EXPECT_EQ(ReadWholeFile(dir.Join("game.arc")), "old");
  }
}

// Standard output as the target may be a file in the very tree packed:
// left out as the named target is.
TEST(ArcpackTarget, StandardOutputIntoTheTreeIsLeftOut) {
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  const RunResult run =
      RunWithInput("/bin/sh", dir.path(), "",
                   {"-c", "exec \"$0\" tree - > tree/self.arc", ARCPACK_BINARY});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "arcpack: self.arc: left out: it is the archive being "
                     "written\n");
  EXPECT_EQ(Listed(dir.path(), "tree/self.arc"), "one.bin\n");
}

// As root, arcpack DIR /dev/null once replaced the system's /dev/null: a
// target that is there and no regular file is refused, whatever leads to
// it, and stays as it was.
TEST(ArcpackTarget, RefusesATargetThatIsNoRegularFile) {
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.Join("directory").c_str(), 0777), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                dir.Join("socket").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address),
            0);
  std::vector<std::string> targets = {"fifo", "directory", "socket",
                                      "link-to-fifo"};
  ASSERT_EQ(symlink("fifo", dir.Join("link-to-fifo").c_str()), 0);
  // A device of the test's own, so that a fault cannot reach the system's.
  if (mknod(dir.Join("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    targets.push_back("null");
  }
  const std::string before = ListTree(dir.path());
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    struct stat was;
    ASSERT_EQ(lstat(dir.Join(target).c_str(), &was), 0);
    const RunResult run = Pack(dir.path(), {"tree", target});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "arcpack: " + target + ": not a regular file; nothing replaced\n");
    struct stat is;
    ASSERT_EQ(lstat(dir.Join(target).c_str(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_mode, was.st_mode);
    EXPECT_EQ(ListTree(dir.path()), before);
  }
  close(sock);
}

// With protected_symlinks, the system follows no link of another user's
// in a sticky world-writable directory, not even for root; neither does
// arcpack, which once read the link itself and replaced /etc/passwd.
TEST(ArcpackTarget, FollowsALinkOnlyWhereTheSystemWould) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own files as another";
  if (ReadWholeFile("/proc/sys/fs/protected_symlinks") != "1\n") {
    GTEST_SKIP() << "fs.protected_symlinks is not 1 on this machine";
  }
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("precious"), "precious"));
  ASSERT_EQ(mkdir(dir.Join("sticky").c_str(), 01777), 0);
  ASSERT_EQ(chmod(dir.Join("sticky").c_str(), 01777), 0);
  ASSERT_EQ(symlink("../precious", dir.Join("sticky/game.arc").c_str()), 0);
  ASSERT_EQ(lchown(dir.Join("sticky/game.arc").c_str(), 65534, 65534), 0);
  const RunResult run = Pack(dir.path(), {"tree", "sticky/game.arc"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "arcpack: sticky/game.arc: a link the system does not follow to "
            "the file it would replace; nothing replaced: Permission denied\n");
  EXPECT_EQ(ReadWholeFile(dir.Join("precious")), "precious");
  EXPECT_EQ(ListTree(dir.Join("sticky")), "game.arc\n");
}

// Two runs packing into the directory they pack: neither takes the
// other's file on its way to being the archive. Where one run's archive
// took the place of the file the other opened, the other leaves it be.
TEST(ArcpackTarget, AnotherRunsNewFileIsNeverPacked) {
  TempDir dir;
  mkdir(dir.Join("SD").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("SD"), {{"one.bin", "1"}}));
  // Left by a run that was killed outright: skipped all the same.
  ASSERT_TRUE(
      archive_writer::WriteFile(dir.Join("SD/X.arc.arcpack-Ab12Cd"), "tmp"));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("SD/big.bin"), ""));
  ASSERT_EQ(truncate(dir.Join("SD/big.bin").c_str(), 64ll << 20), 0);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    pid_t runs[2];
    for (pid_t& child : runs) {
      child = fork();
      if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        // Only what is not a note reaches the test.
        if (freopen(std::to_string(getpid()).c_str(), "w", stderr) == nullptr) {
          _exit(127);
        }
        execl(ARCPACK_BINARY, ARCPACK_BINARY, "-q", "SD", "SD/X.arc",
              static_cast<char*>(nullptr));
        _exit(127);
      }
    }
    int succeeded = 0;
    for (const pid_t child : runs) {
      int status = 0;
      waitpid(child, &status, 0);
      const std::string err = dir.Join(std::to_string(child));
      ASSERT_TRUE(WIFEXITED(status)) << status;
      if (WEXITSTATUS(status) == 0) {
        ++succeeded;
        EXPECT_EQ(ReadWholeFile(err), "");
      } else {
        EXPECT_EQ(ReadWholeFile(err),
                  "arcpack: SD/X.arc: was replaced by another file while "
                  "packing; that one is left as it is\n");
      }
      unlink(err.c_str());
    }
    EXPECT_GE(succeeded, 1);
    EXPECT_EQ(Listed(dir.path(), "SD/X.arc"), "big.bin\none.bin\n");
  }
}

// What the archive cannot hold is told, not refused; a link to a file
// outside the directory is refused (see arcpack_refusal_test) unless
// --dereference asks for it, and then told. -q keeps the notes quiet.
// Links inside the directory are followed without a word.
TEST(ArcpackTarget, NotesAnEmptyDirectoryAndALinkLeadingOutside) {
  TempDir dir;
  mkdir(dir.Join("tree").c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(dir.Join("tree"), {{"one.bin", "1"}}));
  ASSERT_EQ(mkdir(dir.Join("tree/empty").c_str(), 0777), 0);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("secret.txt"), "secret"));
  ASSERT_EQ(symlink("../secret.txt", dir.Join("tree/shadow.txt").c_str()), 0);
  ASSERT_EQ(symlink("one.bin", dir.Join("tree/inside.bin").c_str()), 0);
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("original.arc"),
      archive_writer::BuildArchive({{"shadow.txt", "old"},
                                    {"one.bin", "old"},
                                    {"inside.bin", "old"}})));
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("short.arc"),
      archive_writer::BuildArchive({{"one.bin", "old"}})));
  const std::string empty =
      "arcpack: empty: left out: an empty directory, and the archive holds "
      "files only\n";
  const std::string followed =
      "arcpack: shadow.txt: a link to a file outside the directory; packed as "
      "that file (--dereference)\n";
  const std::string added =
      "arcpack: inside.bin: added at the end: the original does not hold it "
      "(--add)\n"
      "arcpack: shadow.txt: added at the end: the original does not hold it "
      "(--add)\n";
  const struct {
    std::vector<std::string> options;
    std::string listed;
    std::string notes;  // after the walk's
  } cases[] = {
      {{"--dereference"}, "inside.bin\none.bin\nshadow.txt\n", ""},
      {{"--deref", "--like", "original.arc"},
       "shadow.txt\none.bin\ninside.bin\n", ""},
      {{"--like=short.arc", "--add", "--dereference"},
       "one.bin\ninside.bin\nshadow.txt\n", added},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options.back());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"tree", "game.arc"});
    const RunResult run = Pack(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The walk meets them in the directory's order.
    EXPECT_EQ(run.err.size(), empty.size() + followed.size() + c.notes.size())
        << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - c.notes.size()), c.notes);
    EXPECT_NE(run.err.find(empty), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(followed), std::string::npos) << run.err;
    EXPECT_EQ(Listed(dir.path(), "game.arc"), c.listed);
    ASSERT_EQ(Pack(dir.path(), {"-x", "game.arc", "out"}).exitStatus, 0);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/shadow.txt")), "secret");
    EXPECT_EQ(ReadWholeFile(dir.Join("out/inside.bin")), "1");
    args.insert(args.begin(), "-q");
    const RunResult quiet = Pack(dir.path(), args);
    EXPECT_EQ(quiet.exitStatus, 0);
    EXPECT_EQ(quiet.err, "");
  }
  // Without the link that leads out, the rest packs as it always did.
  ASSERT_EQ(unlink(dir.Join("tree/shadow.txt").c_str()), 0);
  ASSERT_EQ(unlink(dir.Join("game.arc").c_str()), 0);
  const RunResult inside = Pack(dir.path(), {"tree", "game.arc"});
  EXPECT_EQ(inside.exitStatus, 0) << inside.err;
  EXPECT_EQ(inside.err, empty);
  EXPECT_EQ(Listed(dir.path(), "game.arc"), "inside.bin\none.bin\n");
}

}  // namespace
