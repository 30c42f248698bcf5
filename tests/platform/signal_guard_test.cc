// SPDX-License-Identifier: MIT
// The guard around making a file: a signal that comes while a file is being
// made waits until it is noted, and then takes it with it; a fault of the
// thread's own still takes the files noted before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/posix/signal_cleanup.h"
#include "support/temp_dir.h"

namespace {

namespace posix = platform::posix;

// Makes `name` in `directory` between BeginCreating and EndCreating, as the
// save root does; `during` comes after the create, before the file is
// noted.
template <typename During>
void MakeNoted(int directory, const char* name, During during) {
  posix::Creating creating;
  posix::BeginCreating(&creating);
  const int made = openat(directory, name, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (made < 0) _exit(120);
  during();
  if (posix::NoteOutputInFlight(directory, name, made) < 0) _exit(121);
  posix::EndCreating(&creating);
}

// Runs `body` in a child with every signal at its default and unblocked,
// and no core file; its wait status.
template <typename Body>
int InChild(const TempDir& dir, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    const int directory = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    if (directory < 0) _exit(122);
    body(directory);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(SignalGuard, ASignalWhileAFileIsMadeWaitsUntilItIsNotedAndTakesIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const int status = InChild(dir, [&](int directory) {
      MakeNoted(directory, "first.bin", [] {});
      MakeNoted(directory, "second.bin", [&] {
        kill(getpid(), signal);
        // Held back: the create goes on.
        close(openat(directory, "went-on", O_WRONLY | O_CREAT, 0600));
      });
      // Not reached: EndCreating takes the signal.
      close(openat(directory, "after-end", O_WRONLY | O_CREAT, 0600));
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(ListTree(dir.path()), "went-on\n");
  }
}

TEST(SignalGuard, AFaultWhileAFileIsMadeStillTakesTheFilesNotedBefore) {
#ifdef ARCUNPACK_SANITIZED
  GTEST_SKIP() << "the sanitizer's own handler takes the fault";
#endif
  TempDir dir;
  const int status = InChild(dir, [](int directory) {
    MakeNoted(directory, "noted.bin", [] {});
    MakeNoted(directory, "faulting.bin", [] {
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
      if (page == MAP_FAILED) _exit(123);
      *static_cast<volatile int*>(page) = 1;
    });
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  // The file being made when the fault came was not noted yet: it stays.
  EXPECT_EQ(ListTree(dir.path()), "faulting.bin\n");
}

}  // namespace
