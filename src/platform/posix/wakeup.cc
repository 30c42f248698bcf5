// SPDX-License-Identifier: MIT
// Wake-ups of the POSIX back end: a flag, and a condition variable under a
// mutex to wait for it on. A signal with nobody waiting only sets the flag:
// writers signal each entry, and the reporter mostly finds it done.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/wakeup.h"

namespace platform {
namespace {

// Times a wait gives the processor up before it sleeps: what it waits for
// (a small entry written) is mostly done in microseconds, sooner than a
// sleeping thread is woken again.
constexpr int YieldingRounds = 64;

}  // namespace

// Both flags are sequentially consistent: either the signal sees the
// waiter, and wakes it under the mutex, or the waiter sees the signal.
struct Wakeup {
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  std::atomic<bool> signalled;
  std::atomic<bool> waiting;
};

Wakeup* CreateWakeup() {
  void* memory = std::malloc(sizeof(Wakeup));
  if (memory == nullptr) return nullptr;
  auto* wakeup = new (memory) Wakeup;
  wakeup->signalled.store(false);
  wakeup->waiting.store(false);
  if (pthread_mutex_init(&wakeup->mutex, nullptr) != 0) {
    std::free(wakeup);
    return nullptr;
  }
  if (pthread_cond_init(&wakeup->changed, nullptr) != 0) {
    pthread_mutex_destroy(&wakeup->mutex);
    std::free(wakeup);
    return nullptr;
  }
  return wakeup;
}

void DestroyWakeup(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  pthread_cond_destroy(&wakeup->changed);
  pthread_mutex_destroy(&wakeup->mutex);
  wakeup->~Wakeup();
  std::free(wakeup);
}

void SignalWakeup(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  // Only the signal that sets the flag wakes: the others, with the flag up
  // already, would wait on the mutex the woken thread takes, one writer
  // after another stopped a whole switch for nothing.
  if (wakeup->signalled.exchange(true)) return;
  if (!wakeup->waiting.load()) return;
  // Through the mutex, the waiter is either before its look at the flag or
  // in its wait; the signal after it, so that it wakes to a free mutex.
  pthread_mutex_lock(&wakeup->mutex);
  pthread_mutex_unlock(&wakeup->mutex);
  pthread_cond_signal(&wakeup->changed);
}

bool WaitForWakeup(Wakeup* wakeup, int milliseconds) {
  if (wakeup == nullptr) {
    sched_yield();
    return false;
  }
  for (int round = 0; round < YieldingRounds; ++round) {
    if (wakeup->signalled.exchange(false)) return true;
    sched_yield();
  }
  // The wall clock, which every POSIX system has for a timed wait: a change
  // of the time only moves when a wait without a signal ends.
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += milliseconds / 1000;
  until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&wakeup->mutex);
  wakeup->waiting.store(true);
  int waited = 0;
  while (!wakeup->signalled.load() && waited != ETIMEDOUT) {
    waited = pthread_cond_timedwait(&wakeup->changed, &wakeup->mutex, &until);
  }
  wakeup->waiting.store(false);
  pthread_mutex_unlock(&wakeup->mutex);
  return wakeup->signalled.exchange(false);
}

}  // namespace platform
