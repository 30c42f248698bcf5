// SPDX-License-Identifier: MIT
// What platform/workers.h and platform/wakeup.h promise, on whichever back
// end this is built for: natively the POSIX one, cross-built the Win32 one
// under wine.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/wakeup.h"
#include "platform/workers.h"

namespace {

TEST(WorkersSeam, EveryWorkerRunsOnceAndAllHaveReturnedAtTheEnd) {
  for (const int count : {1, 2, 8}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    for (auto& run : runs) run = 0;
    platform::RunWorkers(
        count,
        [](void* context, int worker) {
          auto* own = static_cast<std::vector<std::atomic<int>>*>(context);
          (*own)[static_cast<std::size_t>(worker)].fetch_add(1);
        },
        &runs);
    for (const auto& run : runs) EXPECT_EQ(run.load(), 1);
  }
  EXPECT_GE(platform::ProcessorCount(), 1);
}

struct WakeupGuard {
  platform::Wakeup* wakeup = platform::CreateWakeup();
  ~WakeupGuard() { platform::DestroyWakeup(wakeup); }
};

TEST(WakeupSeam, ASignalBeforeTheWaitIsKeptAndSeveralCountAsOne) {
  const WakeupGuard guard;
  ASSERT_NE(guard.wakeup, nullptr);
  EXPECT_FALSE(platform::WaitForWakeup(guard.wakeup, 0));
  platform::SignalWakeup(guard.wakeup);
  EXPECT_TRUE(platform::WaitForWakeup(guard.wakeup, 10000));
  EXPECT_FALSE(platform::WaitForWakeup(guard.wakeup, 10));
  for (int i = 0; i < 3; ++i) platform::SignalWakeup(guard.wakeup);
  EXPECT_TRUE(platform::WaitForWakeup(guard.wakeup, 10000));
  EXPECT_FALSE(platform::WaitForWakeup(guard.wakeup, 10));
}

TEST(WakeupSeam, WithoutOneTheCallsDoNothing) {
  platform::SignalWakeup(nullptr);
  EXPECT_FALSE(platform::WaitForWakeup(nullptr, 10000));
  platform::DestroyWakeup(nullptr);
}

// The reporter's pattern: writers mark items done and signal; one thread
// waits until all are. A lost signal would leave a wait to its time limit.
TEST(WakeupSeam, AWaiterSeesEveryWritersSignalWithoutWaitingOutItsTime) {
  constexpr int Writers = 4;
  constexpr int Items = 2000;
  struct Shared {
    WakeupGuard guard;
    std::atomic<int> done{0};
    int timedOut = 0;
  } shared;
  ASSERT_NE(shared.guard.wakeup, nullptr);
  platform::RunWorkers(
      Writers + 1,
      [](void* context, int worker) {
        auto* own = static_cast<Shared*>(context);
        if (worker < Writers) {
          for (int i = 0; i < Items; ++i) {
            own->done.fetch_add(1, std::memory_order_release);
            platform::SignalWakeup(own->guard.wakeup);
          }
          return;
        }
        while (own->done.load(std::memory_order_acquire) < Writers * Items) {
          if (!platform::WaitForWakeup(own->guard.wakeup, 5000)) {
            ++own->timedOut;
          }
        }
      },
      &shared);
  EXPECT_EQ(shared.done.load(), Writers * Items);
  EXPECT_EQ(shared.timedOut, 0);
}

}  // namespace
