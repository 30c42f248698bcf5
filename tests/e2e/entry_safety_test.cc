// SPDX-License-Identifier: MIT
// Both tools against a hostile archive, a hostile neighbour racing them in
// the save directory, and an archive that changes under the run: nothing
// is written outside, into a pipe or a device, or made up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "archive_writer.h"
#include "support/distinct_bytes.h"
#include "support/expected_texts.h"
#include "support/held_run.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;
using archive_writer::WithField;
using expected::ArchiveShort;
using expected::NotExtracted;
using expected::NotExtractedAlert;

enum class Tool { Arcunpack, Arcpack };

const char* NameOf(Tool tool) {
  return tool == Tool::Arcunpack ? "arcunpack" : "arcpack";
}

// Unpacks a.arc into out in `dir`, the way each tool is driven.
RunResult Unpack(Tool tool, const TempDir& dir, const RunLimits& limits = {}) {
  if (tool == Tool::Arcunpack) {
    return RunWithLimits(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n",
                         limits);
  }
  return RunWithLimits(ARCPACK_BINARY, dir.path(), "", limits,
                       {"-x", "a.arc", "out"});
}

// A process of one of the tools that the test can signal and wait for; its
// outputs go to files beside the archive.
struct Started {
  pid_t pid = -1;
  int Wait() const {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
};

Started Start(Tool tool, const TempDir& dir) {
  archive_writer::WriteFile(dir.Join("answers"), "a.arc\nout\n0\n");
  Started started;
  started.pid = fork();
  if (started.pid == 0) {
    setsid();
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int in = open("answers", O_RDONLY);
    const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (tool == Tool::Arcunpack) {
      execl(ARCUNPACK_BINARY, ARCUNPACK_BINARY, static_cast<char*>(nullptr));
    } else {
      execl(ARCPACK_BINARY, ARCPACK_BINARY, "-x", "a.arc", "out",
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  return started;
}

void MakeSocket(const std::string& path) {
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(sock);
}

class BothTools : public ::testing::TestWithParam<Tool> {};

// A FIFO at an entry's name would hang a plain open; a device would take
// the bytes and pass for written. Each is replaced by a plain file.
TEST_P(BothTools, APipeADeviceOrASocketAtAnEntrysNameIsReplaced) {
  const bool canMakeDevices = geteuid() == 0;
  for (const char* kind : {"fifo", "socket", "device"}) {
    SCOPED_TRACE(kind);
    if (std::strcmp(kind, "device") == 0 && !canMakeDevices) continue;
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("a.arc"), BuildArchive({{"entry.bin", "the entry's bytes"},
                                         {"after.bin", "the next one"}})));
    ASSERT_TRUE(MakeDir(dir.Join("out")));
    const std::string at = dir.Join("out/entry.bin");
    if (std::strcmp(kind, "fifo") == 0) {
      ASSERT_EQ(mkfifo(at.c_str(), 0666), 0);
    } else if (std::strcmp(kind, "socket") == 0) {
      MakeSocket(at);
    } else {
      ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    RunLimits limits;
    limits.timeoutSeconds = 10;
    const RunResult run = Unpack(GetParam(), dir, limits);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, GetParam() == Tool::Arcunpack ? 1 : 0);
    struct stat info;
    ASSERT_EQ(lstat(at.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadWholeFile(at), "the entry's bytes");
    EXPECT_EQ(ReadWholeFile(dir.Join("out/after.bin")), "the next one");
  }
}

// A neighbour swaps a hard link and a symlink to a file outside, and a
// FIFO, in at the entry's name, as fast as it can, for over a second of
// runs: the file outside never changes.
TEST_P(BothTools, NothingOutsideChangesWhileANeighbourSwapsLinksIn) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"), BuildArchive({{"entry.bin", std::string(40000, 'N')}})));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("victim.txt"), "VICTIM"));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  const std::string at = dir.Join("out/entry.bin");
  const std::string victim = dir.Join("victim.txt");
  std::atomic<bool> stop{false};
  std::thread neighbour([&] {
    for (int turn = 0; !stop.load(); ++turn) {
      unlink(at.c_str());
      switch (turn % 3) {
        // Each may fail while the tool holds the name: the next turn tries.
        case 0:
          if (link(victim.c_str(), at.c_str()) != 0) continue;
          break;
        case 1:
          if (symlink("../victim.txt", at.c_str()) != 0) continue;
          break;
        default:
          if (mkfifo(at.c_str(), 0666) != 0) continue;
          break;
      }
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int runs = 0;
  bool hung = false;
  while (std::chrono::steady_clock::now() < until || runs < 20) {
    RunLimits limits;
    limits.timeoutSeconds = 10;
    hung = Unpack(GetParam(), dir, limits).timedOut || hung;
    ++runs;
  }
  stop.store(true);
  neighbour.join();
  EXPECT_FALSE(hung);
  EXPECT_GE(runs, 20);
  EXPECT_TRUE(ReadWholeFile(victim) == "VICTIM") << "the file outside was written";
}

// A 48-byte archive whose two entries each claim about 4 GiB: done at once,
// and no more written than the archive holds.
TEST_P(BothTools, ClaimsOfGibibytesWriteNoMoreThanTheArchiveHolds) {
  const std::vector<Entry> entries = {{"a.bin", "1234"}, {"b.bin", "5678"}};
  std::string bytes = BuildArchive(entries);
  ASSERT_EQ(bytes.size(), 48u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const archive_writer::Place at = archive_writer::PlaceOf(entries, i);
    const std::uint32_t offset = archive_writer::FieldAt(bytes, at.offsetField);
    bytes = WithField(bytes, at.sizeField, 0xFFFFFFFFu - offset);
  }
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), bytes));
  RunLimits limits;
  limits.timeoutSeconds = 10;
  const RunResult run = Unpack(GetParam(), dir, limits);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  if (GetParam() == Tool::Arcunpack) {
    // What the archive holds from each offset, and each entry told.
    EXPECT_EQ(ReadWholeFile(dir.Join("out/a.bin")), "12345678");
    EXPECT_EQ(ReadWholeFile(dir.Join("out/b.bin")), "5678");
    EXPECT_EQ(run.err, NotExtracted("out\\a.bin", ArchiveShort) +
                           NotExtracted("out\\b.bin", ArchiveShort) +
                           NotExtractedAlert(2));
  } else {
    // Known short before a file is touched: nothing made.
    EXPECT_EQ(ListTree(dir.Join("out")), "");
    EXPECT_EQ(run.err,
              "arcpack: out/a.bin: the archive ends inside the entry\n"
              "arcpack: out/b.bin: the archive ends inside the entry\n");
  }
}

// A directory that cannot be made is told once with the system's reason,
// and each entry below it names it.
TEST_P(BothTools, ADirectoryNotMadeIsToldOnceWithItsReason) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      BuildArchive({{"sub\\one.txt", "1"}, {"sub\\two.txt", "2"},
                    {"fine.txt", "3"}})));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/sub"), "a file"));
  const RunResult run = Unpack(GetParam(), dir);
  EXPECT_EQ(run.exitStatus, 1);
  if (GetParam() == Tool::Arcunpack) {
    EXPECT_EQ(run.err,
              "arcunpack: out\\sub\\: cannot make the directory: Not a "
              "directory\n" +
                  NotExtracted("out\\sub\\one.txt",
                               "its directory was not made: out\\sub\\") +
                  NotExtracted("out\\sub\\two.txt",
                               "its directory was not made: out\\sub\\") +
                  NotExtractedAlert(2));
  } else {
    EXPECT_EQ(run.err,
              "arcpack: out/sub: cannot make the directory: Not a directory\n"
              "arcpack: out/sub/one.txt: its directory was not made: out/sub\n"
              "arcpack: out/sub/two.txt: its directory was not made: out/sub\n");
  }
  EXPECT_EQ(ReadWholeFile(dir.Join("out/fine.txt")), "3");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/sub")), "a file");
}

// A directory the user may not write into: its levels below cannot be
// made, and the system's reason is told once. Root may write anywhere.
TEST_P(BothTools, AReadOnlyDirectoryIsToldOnceWithItsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      BuildArchive({{"ro\\sub\\one.txt", "1"}, {"ro\\sub\\two.txt", "2"}})));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  ASSERT_TRUE(MakeDir(dir.Join("out/ro")));
  ASSERT_EQ(chmod(dir.Join("out/ro").c_str(), 0555), 0);
  const RunResult run = Unpack(GetParam(), dir);
  chmod(dir.Join("out/ro").c_str(), 0755);
  EXPECT_EQ(run.exitStatus, 1);
  const std::string reason = "cannot make the directory: Permission denied\n";
  const std::size_t first = run.err.find(reason);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(reason, first + 1), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("No such file"), std::string::npos) << run.err;
}

// An interrupt, or any signal that ends the process, in the middle of a
// large entry takes the cut file with it, and the process ends as the
// signal ends it.
TEST_P(BothTools, AnInterruptedEntryLeavesNoCutFile) {
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM}) {
    if (held_run::ThreadSanitizerTakesAtOnce(signal)) continue;
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    const std::vector<Entry> entries = {{"small.bin", "s"}, {"large.bin", "L"}};
    std::string bytes = BuildArchive(entries);
    // The large entry: 2 GiB of a sparse hole, longer than any run lasts.
    constexpr std::uint32_t Large = 0x7FFFFFFFu;
    const archive_writer::Place large = archive_writer::PlaceOf(entries, 1);
    bytes = WithField(bytes, large.sizeField, Large);
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), bytes));
    ASSERT_TRUE(SetFileLength(dir.Join("a.arc"),
                              static_cast<long long>(large.data) + Large));
    // Caught writing the large entry, the small one done: side by side,
    // the small entry's writer may come after the large one's has begun.
    const pid_t pid = held_run::StartAndHoldInMiddle(
        [&] {
          RemoveTree(dir.Join("out"));
          return Start(GetParam(), dir).pid;
        },
        [&] {
          return held_run::IsShorterThan(dir.Join("out/large.bin").c_str(),
                                         Large) &&
                 ReadWholeFile(dir.Join("out/small.bin")) == "s";
        });
    ASSERT_GT(pid, 0);
    held_run::SignalHeld(pid, signal);
    const int status = Started{pid}.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(PathExists(dir.Join("out/large.bin")));
    EXPECT_EQ(ReadWholeFile(dir.Join("out/small.bin")), "s");
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, BothTools,
                         ::testing::Values(Tool::Arcunpack, Tool::Arcpack),
                         [](const ::testing::TestParamInfo<Tool>& param) {
                           return NameOf(param.param);
                         });

// The archive changes while the run is in its middle: every file holds the
// indexed archive's bytes for its entry, or its entry is told.
TEST_P(BothTools, AnArchiveChangedMidRunGivesOnlyItsOwnBytes) {
  constexpr int Count = 2000;
  constexpr std::size_t Size = 30000;
  std::vector<Entry> entries;
  for (int i = 0; i < Count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "e%04d.bin", i);
    entries.push_back({name, DistinctBytes(i, Size)});
  }
  const std::string archive = BuildArchive(entries);
  const struct {
    const char* what;
    void (*change)(const std::string& path, std::size_t size);
    bool cut;
  } cases[] = {
      {"removed", [](const std::string& path, std::size_t) {
         EXPECT_EQ(unlink(path.c_str()), 0);
       }, false},
      {"replaced by mv", [](const std::string& path, std::size_t size) {
         EXPECT_TRUE(archive_writer::WriteFile(path + ".new",
                                               std::string(size, 'X')));
         EXPECT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
       }, false},
      {"truncated", [](const std::string& path, std::size_t size) {
         EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size / 2)), 0);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), archive));
    // Held with a tenth of the entries begun and the last not yet.
    const pid_t pid = held_run::StartAndHoldInMiddle(
        [&] {
          RemoveTree(dir.Join("out"));
          return Start(GetParam(), dir).pid;
        },
        [&] {
          return PathExists(dir.Join("out/e0200.bin")) &&
                 !PathExists(dir.Join("out/e1999.bin"));
        });
    ASSERT_GT(pid, 0);
    c.change(dir.Join("a.arc"), archive.size());
    kill(pid, SIGCONT);
    const int status = Started{pid}.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = ReadWholeFile(dir.Join("stderr"));
    int told = 0;
    for (int i = 0; i < Count; ++i) {
      const std::string path = dir.Join("out/" + entries[i].name);
      const std::string name = (GetParam() == Tool::Arcunpack ? "out\\"
                                                              : "out/") +
                               entries[i].name;
      const bool reported =
          err.find(NameOf(GetParam()) + std::string(": ") + name + ": " +
                   ArchiveShort + "\n") != std::string::npos;
      told += reported ? 1 : 0;
      const std::string got = ReadWholeFile(path);
        if (reported) {
        // arcunpack keeps what the archive still held; arcpack keeps nothing.
        EXPECT_TRUE(got == entries[i].data.substr(0, got.size())) << name;
        if (GetParam() == Tool::Arcpack) {
          EXPECT_FALSE(PathExists(path)) << name;
        }
      } else {
        ASSERT_EQ(got.size(), Size) << name;
        EXPECT_TRUE(got == entries[i].data) << name;
      }
    }
    EXPECT_EQ(told > 0, c.cut);
    const int expected = c.cut ? 1 : (GetParam() == Tool::Arcunpack ? 1 : 0);
    EXPECT_EQ(WEXITSTATUS(status), expected);
  }
}

// arcpack removes a cut file by its name in the directory it made it in: a
// neighbour who turns that directory into a link meanwhile gets nothing
// outside removed.
TEST(ArcpackCleanup, ASymlinkSwappedInForTheParentRemovesNothingOutside) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"), BuildArchive({{"sub\\big.bin", std::string(200000, 'B')}})));
  ASSERT_TRUE(MakeDir(dir.Join("outside")));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  const std::string victim = dir.Join("outside/big.bin");
  const std::string sub = dir.Join("out/sub");
  std::atomic<bool> stop{false};
  std::thread neighbour([&] {
    for (int turn = 0; !stop.load(); ++turn) {
      archive_writer::WriteFile(victim, "VICTIM");
      if (turn % 2 == 0) {
        rename(sub.c_str(), dir.Join("out/moved").c_str());
        if (symlink("../outside", sub.c_str()) != 0) continue;
      } else {
        unlink(sub.c_str());
        rename(dir.Join("out/moved").c_str(), sub.c_str());
      }
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  bool lost = false;
  while (std::chrono::steady_clock::now() < until) {
    // The write fails past 1000 bytes, so every run cleans up.
    RunLimits limits;
    limits.fileSizeLimit = 1000;
    limits.timeoutSeconds = 10;
    RunWithLimits(ARCPACK_BINARY, dir.path(), "", limits,
                  {"-x", "a.arc", "out"});
    lost = lost || !PathExists(victim);
  }
  stop.store(true);
  neighbour.join();
  EXPECT_FALSE(lost);
}

}  // namespace
