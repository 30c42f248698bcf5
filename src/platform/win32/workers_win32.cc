// SPDX-License-Identifier: MIT
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <new>
#include <vector>

#include "platform/workers.h"

namespace platform {
namespace {

struct Job {
  void (*work)(void* context, int worker);
  void* context;
  int worker;
};

DWORD WINAPI RunJob(LPVOID job) {
  const Job* own = static_cast<const Job*>(job);
  own->work(own->context, own->worker);
  return 0;
}

}  // namespace

void RunWorkers(int count, void (*work)(void* context, int worker),
                void* context) {
  std::vector<Job> jobs;
  std::vector<HANDLE> threads;
  try {
    jobs.resize(static_cast<std::size_t>(count));
    threads.resize(jobs.size());
  } catch (const std::bad_alloc&) {
    for (int worker = 0; worker < count; ++worker) work(context, worker);
    return;
  }
  for (int worker = 0; worker < count; ++worker) {
    const auto at = static_cast<std::size_t>(worker);
    jobs[at] = Job{work, context, worker};
    threads[at] = CreateThread(nullptr, 0, RunJob, &jobs[at], 0, nullptr);
  }
  for (std::size_t at = 0; at < jobs.size(); ++at) {
    if (threads[at] != nullptr) {
      WaitForSingleObject(threads[at], INFINITE);
      CloseHandle(threads[at]);
    } else {
      work(context, jobs[at].worker);
    }
  }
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

// Sleep(1) waits a whole timer tick, up to 15 ms: only a long wait takes it.
constexpr int YieldingRounds = 64;

void PauseBriefly(int round) { Sleep(round < YieldingRounds ? 0 : 1); }

}  // namespace platform
