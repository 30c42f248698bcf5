// SPDX-License-Identifier: MIT
// Wake-ups of the POSIX back end: a flag under a mutex, and a condition
// variable to wait for it on.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

#include "platform/wakeup.h"

namespace platform {

struct Wakeup {
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  bool signalled;
};

Wakeup* CreateWakeup() {
  auto* wakeup = static_cast<Wakeup*>(std::malloc(sizeof(Wakeup)));
  if (wakeup == nullptr) return nullptr;
  if (pthread_mutex_init(&wakeup->mutex, nullptr) != 0) {
    std::free(wakeup);
    return nullptr;
  }
  if (pthread_cond_init(&wakeup->changed, nullptr) != 0) {
    pthread_mutex_destroy(&wakeup->mutex);
    std::free(wakeup);
    return nullptr;
  }
  wakeup->signalled = false;
  return wakeup;
}

void DestroyWakeup(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  pthread_cond_destroy(&wakeup->changed);
  pthread_mutex_destroy(&wakeup->mutex);
  std::free(wakeup);
}

void SignalWakeup(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  pthread_mutex_lock(&wakeup->mutex);
  wakeup->signalled = true;
  pthread_cond_signal(&wakeup->changed);
  pthread_mutex_unlock(&wakeup->mutex);
}

bool WaitForWakeup(Wakeup* wakeup, int milliseconds) {
  if (wakeup == nullptr) {
    sched_yield();
    return false;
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
  int waited = 0;
  while (!wakeup->signalled && waited != ETIMEDOUT) {
    waited = pthread_cond_timedwait(&wakeup->changed, &wakeup->mutex, &until);
  }
  const bool signalled = wakeup->signalled;
  wakeup->signalled = false;
  pthread_mutex_unlock(&wakeup->mutex);
  return signalled;
}

}  // namespace platform
