// SPDX-License-Identifier: MIT
// Wake-ups: what a writer thread signals and a waiting thread (the one that
// reports) sleeps on until then, instead of looking again and again. POSIX:
// a condition variable and its mutex; Win32: an auto-reset event, which XP
// has.
#pragma once

namespace platform {

struct Wakeup;

/// A wake-up not yet signalled; nullptr when none can be had, which the
/// calls below take too.
Wakeup* CreateWakeup();
/// Gives it back; nullptr is ignored. No thread may wait on it then.
void DestroyWakeup(Wakeup* wakeup);

/// Wakes the thread waiting on `wakeup`, or, when none waits yet, its next
/// wait: a signal is never lost, and signals before one wait count as one.
/// Any thread may signal, at any time. nullptr does nothing.
void SignalWakeup(Wakeup* wakeup);
/// Waits until `wakeup` is signalled, or `milliseconds` have passed,
/// whichever is first, and takes the signal: true when it was signalled.
/// One thread waits on a wake-up at a time. With nullptr it only gives the
/// processor up once, and returns false.
bool WaitForWakeup(Wakeup* wakeup, int milliseconds);

}  // namespace platform
