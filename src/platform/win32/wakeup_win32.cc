// SPDX-License-Identifier: MIT
// Wake-ups of the Win32 back end: an auto-reset event, which keeps one
// signal until a wait takes it. XP has no condition variables; it has
// events.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/wakeup.h"

namespace platform {
namespace {

// Times a wait gives the processor up before it sleeps, as on POSIX: a
// small entry is written sooner than a sleeping thread is woken again.
constexpr int YieldingRounds = 64;

}  // namespace

// The event's handle is the wake-up.
Wakeup* CreateWakeup() {
  return reinterpret_cast<Wakeup*>(CreateEventA(nullptr, FALSE, FALSE, nullptr));
}

void DestroyWakeup(Wakeup* wakeup) {
  if (wakeup != nullptr) CloseHandle(reinterpret_cast<HANDLE>(wakeup));
}

void SignalWakeup(Wakeup* wakeup) {
  if (wakeup != nullptr) SetEvent(reinterpret_cast<HANDLE>(wakeup));
}

bool WaitForWakeup(Wakeup* wakeup, int milliseconds) {
  if (wakeup == nullptr) {
    Sleep(0);
    return false;
  }
  const auto event = reinterpret_cast<HANDLE>(wakeup);
  for (int round = 0; round < YieldingRounds; ++round) {
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    Sleep(0);
  }
  return WaitForSingleObject(event, static_cast<DWORD>(milliseconds)) ==
         WAIT_OBJECT_0;
}

}  // namespace platform
