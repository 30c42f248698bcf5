// SPDX-License-Identifier: MIT
// A run of a tool caught in its middle and held there. A test that sleeps
// before its signal is at the mercy of the scheduler: on a loaded machine
// the run may be done before the test wakes. Stopped at the moment its
// files show it in its middle, the run waits for the signal however late
// the test comes. POSIX only.
#ifndef ARCUNPACK_TESTS_SUPPORT_HELD_RUN_H
#define ARCUNPACK_TESTS_SUPPORT_HELD_RUN_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace held_run {

// Starts a run with `start` (which returns its pid) and stops the whole
// process, every thread, at the first moment `inMiddle` holds once it is
// stopped. A run that ends before it can be caught was not watched
// closely enough to say anything, so it is started again, a few times.
// Returns the stopped run's pid, or -1 if none was caught within 20
// seconds a try.
template <typename Start, typename InMiddle>
pid_t StartAndHoldInMiddle(Start start, InMiddle inMiddle) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const pid_t pid = start();
    if (pid <= 0) return -1;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < until) {
      if (inMiddle()) {
        int status = 0;
        kill(pid, SIGSTOP);
        if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) {
          ended = true;  // ended before the stop took
          break;
        }
        if (inMiddle()) return pid;
        kill(pid, SIGCONT);
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
  }
  return -1;
}

// A file at `path` that is still being written: there, and shorter than
// the `whole` it will be.
inline bool IsShorterThan(const char* path, long long whole) {
  struct stat info;
  return stat(path, &info) == 0 && info.st_size < whole;
}

// ThreadSanitizer runs the handler of a signal it counts as synchronous
// at once, wherever the thread is, inside its own runtime too: sent by
// kill to a writer thread just starting or ending, it breaks the runtime
// (a failed CHECK), not the program. Such signals are left to the other
// builds.
inline bool ThreadSanitizerTakesAtOnce(int signal) {
#ifdef ARCUNPACK_THREAD_SANITIZED
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL ||
         signal == SIGTRAP || signal == SIGABRT || signal == SIGFPE ||
         signal == SIGPIPE || signal == SIGSYS;
#else
  (void)signal;
  return false;
#endif
}

// Sends `signal` to a held run and lets it go on to meet it.
inline void SignalHeld(pid_t pid, int signal) {
  kill(pid, signal);
  kill(pid, SIGCONT);
}

}  // namespace held_run

#endif  // ARCUNPACK_TESTS_SUPPORT_HELD_RUN_H
