// SPDX-License-Identifier: MIT
// The start/join pair each back end gives RunWorkers (run_workers.cc): the
// system's threads, and what a back end does around starting them. Only
// the back ends and run_workers.cc include it.
#pragma once

namespace platform {

/// One call of RunWorkers' work, as a thread runs it.
struct WorkerJob {
  void (*work)(void* context, int worker);
  void* context;
  int worker;
};

/// What a back end holds for the threads of one RunWorkers.
struct WorkerThreads;

/// Room for `count` threads, the process readied for them; nullptr when
/// there is no memory for it.
WorkerThreads* PrepareWorkerThreads(int count);
/// Starts thread `at` (0 to count - 1) on `job`, which outlives it; false
/// when it could not start.
bool StartWorkerThread(WorkerThreads* threads, int at, WorkerJob* job);
/// Every thread has been asked for: what PrepareWorkerThreads changed for
/// the start alone goes back.
void WorkerThreadsStarted(WorkerThreads* threads);
/// Waits until the thread started at `at` has returned.
void JoinWorkerThread(WorkerThreads* threads, int at);
/// Gives back what PrepareWorkerThreads held; after every join.
void ReleaseWorkerThreads(WorkerThreads* threads);

}  // namespace platform
