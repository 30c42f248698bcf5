// SPDX-License-Identifier: MIT
#include "platform/posix/signal_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace posix {
namespace {

// Every signal that ends the process by default and can be caught, with
// SIGRTMIN to SIGRTMAX added where the set is made (glibc keeps the first
// few real-time signals for itself and moves SIGRTMIN past them). SIGXFSZ
// is ignored before any file is written, so that a file-size limit is a
// failed write that cleans up after itself; the handler leaves it so.
constexpr int EndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGSYS};

// What a fault raises on the thread that made it: blocked there, the
// kernel ends the process without running the handler.
constexpr int FaultSignals[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

void EndingSet(sigset_t* set, bool withFaults) {
  sigemptyset(set);
  for (const int signal : EndingSignals) sigaddset(set, signal);
#ifdef SIGRTMIN
  // Real-time signals are POSIX's option, which not every system takes.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(set, signal);
  }
#endif
  if (!withFaults) {
    for (const int signal : FaultSignals) sigdelset(set, signal);
  }
}

// One slot per writer at a time, taken and given back with atomics, as
// the handler may come at any moment.
constexpr int InFlightCapacity = 64;
struct InFlight {
  std::atomic<int> parent{-1};
  char name[NAME_MAX + 1];
  int descriptor;
};
InFlight inFlight[InFlightCapacity];

char pendingTemporary[PendingPathCapacity];
volatile sig_atomic_t temporaryPending = 0;

// 0: not yet; 1: being set; 2: set. A writer that finds them being set
// waits, or a signal meanwhile would leave its file behind.
std::atomic<int> handlersSet{0};

// The threads between BeginCreating and EndCreating, and the bit a handler
// sets to keep any more from coming in.
constexpr unsigned Ending = 1u << 31;
std::atomic<unsigned> creators{0};

// Whether this thread is between BeginCreating and EndCreating, and the
// signal that came to it meanwhile, which the handler left for EndCreating.
// A mark the handler reads, where a signal mask set and put back would cost
// two system calls a file. Initial-exec: read in a handler, the mark must
// not wait on the dynamic loader's lookup.
__attribute__((tls_model("initial-exec"))) thread_local volatile sig_atomic_t
    creatingHere = 0;
__attribute__((tls_model("initial-exec"))) thread_local volatile sig_atomic_t
    heldBack = 0;

bool IsFault(int signal) {
  for (const int fault : FaultSignals) {
    if (fault == signal) return true;
  }
  return false;
}

// How long the handler waits for the others' creates, in milliseconds: a
// create takes microseconds; a hung file system must not keep the process.
constexpr int CreatorWaitLimit = 5000;

// Only calls that are safe in a handler: poll, fstat, fstatat, unlink(at),
// sigaction, raise, the sigset and mask calls, lock-free atomics. A name
// that no longer holds the file being written is someone else's, and stays.
void RemoveAndEnd(int signal, siginfo_t* info, void*) {
  // A signal sent to a thread that is making a file waits for the file to
  // be noted; a fault of its own cannot wait, as the code that made it
  // would only make it again.
  if (creatingHere != 0) {
    if (!IsFault(signal) || info == nullptr || info->si_code <= 0) {
      if (heldBack == 0) heldBack = signal;
      return;
    }
    if (creatingHere == 1) creators.fetch_sub(1);
    creatingHere = 0;
  }
  creators.fetch_or(Ending);
  for (int waited = 0;
       (creators.load() & ~Ending) != 0 && waited < CreatorWaitLimit;
       ++waited) {
    poll(nullptr, 0, 1);
  }
  for (InFlight& file : inFlight) {
    const int parent = file.parent.load();
    if (parent < 0) continue;
    struct stat open;
    struct stat named;
    if (fstat(file.descriptor, &open) == 0 &&
        fstatat(parent, file.name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
      unlinkat(parent, file.name, 0);
    }
  }
  if (temporaryPending != 0) unlink(pendingTemporary);
  // Ends the process with the signal's own status, a fault's too: with the
  // default action back, the signal is taken as soon as it is unblocked.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// A signal the process ignores (a job started in the background) stays
// ignored; a handler of the program's own stays too.
void SetHandlers() {
  int state = 0;
  if (!handlersSet.compare_exchange_strong(state, 1)) {
    while (handlersSet.load() != 2) sched_yield();
    return;
  }
  struct sigaction removing {};
  removing.sa_sigaction = RemoveAndEnd;
  // A create interrupted by a signal held back goes on.
  removing.sa_flags = SA_SIGINFO | SA_RESTART;
  // A second signal must not cut the first one's removals short.
  EndingSet(&removing.sa_mask, true);
  sigset_t all;
  EndingSet(&all, true);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&all, signal) != 1) continue;
    struct sigaction now;
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL ||
        (now.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    sigaction(signal, &removing, nullptr);
  }
  handlersSet.store(2);
}

}  // namespace

void BeginCreating(Creating*) {
  SetHandlers();
  creatingHere = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if ((creators.fetch_add(1) & Ending) != 0) {
    // The process is ending: the handler removes what is noted, and this
    // thread makes nothing more. A signal that comes here is held back for
    // good; 2 says it is counted out already.
    creators.fetch_sub(1);
    creatingHere = 2;
    for (;;) pause();
  }
}

void EndCreating(const Creating*) {
  // Counted out before the mark goes: a handler that ran on this thread in
  // between would otherwise wait for this thread to count itself out.
  creators.fetch_sub(1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  creatingHere = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const int signal = heldBack;
  if (signal != 0) {
    heldBack = 0;
    raise(signal);
  }
}

void BlockEndingSignals(sigset_t* kept) {
  sigset_t ending;
  EndingSet(&ending, false);
  pthread_sigmask(SIG_BLOCK, &ending, kept);
}

int NoteOutputInFlight(int parent, const char* name, int descriptor) {
  for (int i = 0; i < InFlightCapacity; ++i) {
    int free = -1;
    // -2 holds the slot while its name is written.
    if (!inFlight[i].parent.compare_exchange_strong(free, -2)) continue;
    std::strncpy(inFlight[i].name, name, sizeof inFlight[i].name - 1);
    inFlight[i].name[sizeof inFlight[i].name - 1] = 0;
    inFlight[i].descriptor = descriptor;
    inFlight[i].parent.store(parent);
    return i;
  }
  return -1;
}

void ForgetOutputInFlight(int* slot) {
  if (*slot >= 0) inFlight[*slot].parent.store(-1);
  *slot = -1;
}

char* PendingTemporaryPath() { return pendingTemporary; }

void SetTemporaryPending(bool pending) {
  if (pending) SetHandlers();
  temporaryPending = pending ? 1 : 0;
}

}  // namespace posix
}  // namespace platform
