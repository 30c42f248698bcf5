#include "platform/posix/signal_cleanup.h"

#include <fcntl.h>
#include <sched.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {
namespace posix {
namespace {

// Every signal that ends the process by default and can be caught.
// SIGXFSZ is ignored instead, so that a file-size limit is a failed write
// that cleans up after itself.
constexpr int RemovingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,
                                   SIGPIPE, SIGUSR1,   SIGUSR2, SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGXCPU};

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
volatile std::sig_atomic_t temporaryPending = 0;

// 0: not yet; 1: being set; 2: set. A writer that finds them being set
// waits, or a signal meanwhile would leave its file behind.
std::atomic<int> handlersSet{0};

// Only calls that are safe in a handler: fstat, fstatat, unlink(at),
// raise. A name that no longer holds the file being written is someone
// else's, and stays.
void RemoveAndEnd(int signal) {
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
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// A signal the process ignores (a job started in the background) stays
// ignored; a handler of the program's own stays too.
void SetHandlers() {
  int state = 0;
  if (!handlersSet.compare_exchange_strong(state, 1)) {
    while (handlersSet.load() != 2) sched_yield();
    return;
  }
  for (const int signal : RemovingSignals) {
    struct sigaction now;
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction removing {};
    removing.sa_handler = RemoveAndEnd;
    sigemptyset(&removing.sa_mask);
    sigaction(signal, &removing, nullptr);
  }
  handlersSet.store(2);
}

}  // namespace

int NoteOutputInFlight(int parent, const char* name, int descriptor) {
  SetHandlers();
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
