// SPDX-License-Identifier: MIT
// The threads of the POSIX back end, and what it knows of the processors
// and descriptors they may use.
#include "platform/workers.h"

#include <errno.h>
#include <fcntl.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sys/resource.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "platform/posix/signal_cleanup.h"
#include "platform/worker_threads.h"

namespace platform {
namespace {

void* RunJob(void* job) {
  const WorkerJob* own = static_cast<const WorkerJob*>(job);
  own->work(own->context, own->worker);
  return nullptr;
}

// A writer's stack. The default (8 MiB) put nine writers past the 40 MiB
// of stacks the C library keeps for reuse, so the join unmapped each one,
// and every unmap stopped all the other processors to flush their TLBs: 4
// to 5 % of an eight-writer run of small files, all of it after the last
// file. The writers' deepest frames hold a few paths of NativePathLimit.
constexpr std::size_t WorkerStackBytes = 512 * 1024;

// Descriptors a writer may hold at once: the directories its save root
// keeps open (64 held, 16 kept levels) and its own few.
constexpr int WorkerDescriptors = 96;

// Grows the descriptor table while this thread is alone with it. Grown
// under threads, it waits out an RCU grace period, and every open meanwhile
// waits for it: writers dealt over 50 directories grew it three times, 64
// to 512, and stood still each time.
void GrowDescriptorTable(int workers) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t want = static_cast<rlim_t>(workers + 1) * WorkerDescriptors;
  if (limit.rlim_cur != RLIM_INFINITY && want > limit.rlim_cur) {
    want = limit.rlim_cur;
  }
  for (int open = 0; open <= 2; ++open) {
    const int grown =
        fcntl(open, F_DUPFD_CLOEXEC, static_cast<int>(want) - 1);
    if (grown >= 0) {
      close(grown);
      return;
    }
    if (errno != EBADF) return;
  }
}

}  // namespace

struct WorkerThreads {
  pthread_t* threads;
  sigset_t kept;
  pthread_attr_t attributes;
  bool sized;
};

WorkerThreads* PrepareWorkerThreads(int count) {
  auto* threads = static_cast<WorkerThreads*>(std::malloc(sizeof(WorkerThreads)));
  pthread_t* handles = static_cast<pthread_t*>(
      std::malloc(static_cast<std::size_t>(count) * sizeof(pthread_t)));
  if (threads == nullptr || handles == nullptr) {
    std::free(threads);
    std::free(handles);
    return nullptr;
  }
  threads->threads = handles;
  GrowDescriptorTable(count);
  // The threads keep the signals that end the process blocked from their
  // start, as they inherit this mask: the waiting thread takes each one and
  // stops them from making more files while it removes what they made.
  posix::BlockEndingSignals(&threads->kept);
#ifdef M_ARENA_MAX
  // The workers allocate a buffer each and little else: an arena of their
  // own per thread only added its pages to the peak memory.
  mallopt(M_ARENA_MAX, 1);
#endif
  threads->sized = pthread_attr_init(&threads->attributes) == 0;
  if (threads->sized) {
    pthread_attr_setstacksize(&threads->attributes, WorkerStackBytes);
  }
  return threads;
}

bool StartWorkerThread(WorkerThreads* threads, int at, WorkerJob* job) {
  return pthread_create(&threads->threads[at],
                        threads->sized ? &threads->attributes : nullptr,
                        RunJob, job) == 0;
}

void WorkerThreadsStarted(WorkerThreads* threads) {
  if (threads->sized) pthread_attr_destroy(&threads->attributes);
  threads->sized = false;
  pthread_sigmask(SIG_SETMASK, &threads->kept, nullptr);
}

void JoinWorkerThread(WorkerThreads* threads, int at) {
  pthread_join(threads->threads[at], nullptr);
}

void ReleaseWorkerThreads(WorkerThreads* threads) {
  std::free(threads->threads);
  std::free(threads);
}

int ProcessorCount() {
#ifdef HAVE_SCHED_GETAFFINITY
  // The processors this process may run on, fewer than those online in a
  // container or under taskset.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

// Past this many, descriptors are not counted: the limit is no concern.
constexpr rlim_t CountedDescriptors = 4096;

int DescriptorsToSpare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > CountedDescriptors) {
    return static_cast<int>(CountedDescriptors);
  }
  int open = 0;
  for (int descriptor = 0; static_cast<rlim_t>(descriptor) < limit.rlim_cur;
       ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) ++open;
  }
  return static_cast<int>(limit.rlim_cur) - open;
}

}  // namespace platform
