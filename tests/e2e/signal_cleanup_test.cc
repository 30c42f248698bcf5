// SPDX-License-Identifier: MIT
// A signal that ends the process, whichever one it is and whenever it
// comes, leaves no cut file and no temporary archive behind: every tool
// that writes, with one writer and with several.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "archive_writer.h"
#include "support/distinct_bytes.h"
#include "support/held_run.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

enum class Mode { Arcunpack, Jobs1, Jobs8, Pack };

const char* NameOf(Mode mode) {
  switch (mode) {
    case Mode::Arcunpack: return "arcunpack";
    case Mode::Jobs1: return "arcpack_x_j1";
    case Mode::Jobs8: return "arcpack_x_j8";
    case Mode::Pack: return "arcpack_pack";
  }
  return "";
}

// Every signal whose default action ends the process and that a process
// can catch, but SIGXFSZ, which the tools ignore so that a file-size
// limit is a failed write.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {
      SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
      SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
      SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    signals.push_back(signal);
  }
  return signals;
}

std::string SignalName(int signal) {
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
    return "SIGRTMIN_" + std::to_string(signal - SIGRTMIN);
  }
  const char* abbreviation = sigabbrev_np(signal);
  return std::string("SIG") + (abbreviation != nullptr ? abbreviation : "X");
}

// Starts the tool in `dir` (outputs to files there) with every signal at
// its default action and unblocked, whatever the test runner has, and no
// core file: a fault signal would otherwise leave one beside the archive.
pid_t Start(Mode mode, const TempDir& dir) {
  archive_writer::WriteFile(dir.Join("answers"), "a.arc\nout\n0\n");
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  const rlimit core{1, 1};  // below a page: no core file, piped or not
  setrlimit(RLIMIT_CORE, &core);
  if (chdir(dir.path().c_str()) != 0) _exit(127);
  const int in = open("answers", O_RDONLY);
  const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  const char* arcpack = ARCPACK_BINARY;
  switch (mode) {
    case Mode::Arcunpack:
      execl(ARCUNPACK_BINARY, ARCUNPACK_BINARY, static_cast<char*>(nullptr));
      break;
    case Mode::Jobs1:
      execl(arcpack, arcpack, "-x", "-j", "1", "a.arc", "out",
            static_cast<char*>(nullptr));
      break;
    case Mode::Jobs8:
      execl(arcpack, arcpack, "-x", "-j", "8", "a.arc", "out",
            static_cast<char*>(nullptr));
      break;
    case Mode::Pack:
      execl(arcpack, arcpack, "in", "new.arc", static_cast<char*>(nullptr));
      break;
  }
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The packer's temporary archives in `dir`.
std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : DirectoryNames(dir.path())) {
    if (name.find(".arcpack-") != std::string::npos) found.push_back(name);
  }
  return found;
}

class EveryEndingSignal
    : public ::testing::TestWithParam<std::tuple<Mode, int>> {};

// The signal comes in the middle of an entry (or a pack) of gigabytes,
// most of it a sparse hole, the run held there until it comes.
TEST_P(EveryEndingSignal, LeavesNoCutFileAndEndsTheProcessByIt) {
  const Mode mode = std::get<0>(GetParam());
  const int signal = std::get<1>(GetParam());
#ifdef ARCUNPACK_SANITIZED
  if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE) {
    GTEST_SKIP() << "the sanitizer's own handler takes this signal";
  }
#endif
  if (held_run::ThreadSanitizerTakesAtOnce(signal)) {
    GTEST_SKIP() << "ThreadSanitizer takes this signal inside its runtime";
  }
  TempDir dir;
  constexpr std::uint32_t Large = 0x7FFFFFFFu;
  if (mode == Mode::Pack) {
    ASSERT_TRUE(MakeDir(dir.Join("in")));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("in/small.bin"), "s"));
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("in/large.bin"), ""));
    ASSERT_TRUE(SetFileLength(dir.Join("in/large.bin"), 3LL << 30));
  } else {
    const std::vector<Entry> entries = {{"small.bin", "s"}, {"large.bin", "L"}};
    const archive_writer::Place large = archive_writer::PlaceOf(entries, 1);
    const std::string bytes = archive_writer::WithField(
        BuildArchive(entries), large.sizeField, Large);
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), bytes));
    ASSERT_TRUE(SetFileLength(dir.Join("a.arc"),
                              static_cast<long long>(large.data) + Large));
  }
  // Caught in the middle of the pack, or writing the large entry with the
  // small one done: side by side, the small entry may come after the large
  // one began.
  const pid_t pid = held_run::StartAndHoldInMiddle(
      [&] {
        RemoveTree(dir.Join("out"));
        RemoveTree(dir.Join("new.arc"));
        return Start(mode, dir);
      },
      [&] {
        if (mode == Mode::Pack) {
          return !Temporaries(dir).empty() && !PathExists(dir.Join("new.arc"));
        }
        return held_run::IsShorterThan(dir.Join("out/large.bin").c_str(),
                                       Large) &&
               ReadWholeFile(dir.Join("out/small.bin")) == "s";
      });
  ASSERT_GT(pid, 0);
  held_run::SignalHeld(pid, signal);
  const int status = Wait(pid);
  ASSERT_TRUE(WIFSIGNALED(status))
      << "status " << status << ", stderr: " << ReadWholeFile(dir.Join("stderr"));
  EXPECT_EQ(WTERMSIG(status), signal);
  if (mode == Mode::Pack) {
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>());
    EXPECT_FALSE(PathExists(dir.Join("new.arc")));
  } else {
    EXPECT_FALSE(PathExists(dir.Join("out/large.bin")));
    // Side by side, the small file may hold its byte before its writer is
    // done with it, and a death till then takes it as any file on its way.
    // Never is it left cut.
    if (mode != Mode::Jobs8 || PathExists(dir.Join("out/small.bin"))) {
      EXPECT_EQ(ReadWholeFile(dir.Join("out/small.bin")), "s");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EveryEndingSignal,
    ::testing::Combine(::testing::Values(Mode::Arcunpack, Mode::Jobs1,
                                         Mode::Jobs8, Mode::Pack),
                       ::testing::ValuesIn(EndingSignals())),
    [](const ::testing::TestParamInfo<std::tuple<Mode, int>>& param) {
      return std::string(NameOf(std::get<0>(param.param))) + "_" +
             SignalName(std::get<1>(param.param));
    });

class AnyMoment : public ::testing::TestWithParam<Mode> {};

// An interrupt or termination 1 to 40 ms into many small entries: it may
// come as a file is being made, and with several writers, while the others
// go on making theirs. Every file left holds its whole entry.
TEST_P(AnyMoment, LeavesNoFileShorterThanItsEntry) {
  constexpr int Count = 3000;
  constexpr std::size_t Size = 40000;
  constexpr int Runs = 8;
  std::vector<Entry> entries;
  for (int i = 0; i < Count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d%02d\\f%04d.bin", i / 100, i);
    entries.push_back({name, DistinctBytes(static_cast<std::uint32_t>(i), Size)});
  }
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), BuildArchive(entries)));
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> delay(1, 40);
  for (int run = 0; run < Runs; ++run) {
    const int signal = run % 2 == 0 ? SIGINT : SIGTERM;
    const int after = delay(random);
    SCOPED_TRACE(SignalName(signal) + " after " + std::to_string(after) + " ms");
    RemoveTree(dir.Join("out"));
    const pid_t pid = Start(GetParam(), dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    kill(pid, signal);
    const int status = Wait(pid);
    // A run that was done before the signal came has every file whole.
    ASSERT_TRUE(WIFEXITED(status) ||
                (WIFSIGNALED(status) && WTERMSIG(status) == signal))
        << "status " << status;
    for (int i = 0; i < Count; ++i) {
      char path[32];
      std::snprintf(path, sizeof path, "out/d%02d/f%04d.bin", i / 100, i);
      bool found = false;
      const std::string got = ReadWholeFile(dir.Join(path), &found);
      if (!found) continue;
      ASSERT_EQ(got.size(), Size) << path;
      ASSERT_TRUE(got == entries[static_cast<std::size_t>(i)].data) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, AnyMoment,
                         ::testing::Values(Mode::Arcunpack, Mode::Jobs1,
                                           Mode::Jobs8),
                         [](const ::testing::TestParamInfo<Mode>& param) {
                           return NameOf(param.param);
                         });

}  // namespace
