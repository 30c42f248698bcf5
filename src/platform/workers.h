// SPDX-License-Identifier: MIT
// Threads for writers that work side by side: the system's own threads
// (POSIX threads; on Windows those of the Win32 API, which XP has), with
// no runtime library of threads behind them.
#pragma once

namespace platform {

/// Runs `work(context, worker)` for worker 0 to `count` - 1, each on a
/// thread of its own, and returns once every call has returned. Calls
/// whose thread cannot be started run on the calling thread afterwards,
/// one after another.
void RunWorkers(int count, void (*work)(void* context, int worker),
                void* context);

/// The number of processors the process may use, at least 1.
int ProcessorCount();

/// How many more files the process may have open at once now, as far as
/// the system limits it; a large number where it sets no such limit.
int DescriptorsToSpare();

}  // namespace platform
