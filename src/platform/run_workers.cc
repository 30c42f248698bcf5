// SPDX-License-Identifier: MIT
// RunWorkers, once for every back end, over the start/join pair each gives.
#include <cstdlib>

#include "platform/worker_threads.h"
#include "platform/workers.h"

namespace platform {

// Calls `work` once for each index from 0 to `count` - 1 and returns after the last call ends.
// Indices may run one after another on the calling thread, so `work` must not wait for a higher
// index.
void RunWorkers(int count, void (*work)(void* context, int worker),
                void* context) {
  if (count <= 0) return;
  const auto size = static_cast<std::size_t>(count);
  auto* jobs = static_cast<WorkerJob*>(std::malloc(size * sizeof(WorkerJob)));
  auto* started = static_cast<bool*>(std::malloc(size * sizeof(bool)));
  WorkerThreads* threads =
      jobs != nullptr && started != nullptr ? PrepareWorkerThreads(count)
                                            : nullptr;
  if (threads == nullptr) {
    std::free(jobs);
    std::free(started);
    for (int worker = 0; worker < count; ++worker) work(context, worker);
    return;
  }
  for (int worker = 0; worker < count; ++worker) {
    const auto at = static_cast<std::size_t>(worker);
    // The thread reads its job through this pointer, so `jobs` stays allocated until the joins are
    // over.
    jobs[at] = WorkerJob{work, context, worker};
    started[at] = StartWorkerThread(threads, worker, &jobs[at]);
  }
  // Comes after the last start: the POSIX threads inherit the signal mask that this call restores
  // for the caller.
  WorkerThreadsStarted(threads);
  for (int worker = 0; worker < count; ++worker) {
    const auto at = static_cast<std::size_t>(worker);
    if (started[at]) {
      JoinWorkerThread(threads, worker);
    } else {
      // With only worker 1 of three not started, it runs here after 0 is joined, perhaps beside 2.
      work(context, worker);
    }
  }
  ReleaseWorkerThreads(threads);
  std::free(jobs);
  std::free(started);
}

}  // namespace platform
