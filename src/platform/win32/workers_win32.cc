// SPDX-License-Identifier: MIT
// The threads of the Win32 back end, and what it knows of the processors
// and descriptors they may use.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>

#include "platform/worker_threads.h"
#include "platform/workers.h"

namespace platform {
namespace {

DWORD WINAPI RunJob(LPVOID job) {
  const WorkerJob* own = static_cast<const WorkerJob*>(job);
  own->work(own->context, own->worker);
  return 0;
}

}  // namespace

// CreateThread and a wait on its handle: both as old as XP.
struct WorkerThreads {
  HANDLE* threads;
};

WorkerThreads* PrepareWorkerThreads(int count) {
  auto* threads = static_cast<WorkerThreads*>(std::malloc(sizeof(WorkerThreads)));
  auto* handles = static_cast<HANDLE*>(
      std::malloc(static_cast<std::size_t>(count) * sizeof(HANDLE)));
  if (threads == nullptr || handles == nullptr) {
    std::free(threads);
    std::free(handles);
    return nullptr;
  }
  threads->threads = handles;
  return threads;
}

bool StartWorkerThread(WorkerThreads* threads, int at, WorkerJob* job) {
  threads->threads[at] = CreateThread(nullptr, 0, RunJob, job, 0, nullptr);
  return threads->threads[at] != nullptr;
}

void WorkerThreadsStarted(WorkerThreads*) {}

void JoinWorkerThread(WorkerThreads* threads, int at) {
  WaitForSingleObject(threads->threads[at], INFINITE);
  CloseHandle(threads->threads[at]);
}

void ReleaseWorkerThreads(WorkerThreads* threads) {
  std::free(threads->threads);
  std::free(threads);
}

int ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0
             ? static_cast<int>(info.dwNumberOfProcessors)
             : 1;
}

// Handles have no limit a user sets, and msvcrt opens 512 streams at once,
// far more than the writers ever hold.
int DescriptorsToSpare() { return 512; }

}  // namespace platform
