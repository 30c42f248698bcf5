// SPDX-License-Identifier: MIT
// What a signal that ends the process must not leave behind, for the whole
// POSIX back end: files being written below a save root, and the packer's
// temporary archive. One handler removes them all and then ends the
// process as the signal would have.
#pragma once

#include <signal.h>

#include <cstddef>

namespace platform {
namespace posix {

/// Room for the temporary file's path.
constexpr std::size_t PendingPathCapacity = 1024;

/// What BeginCreating keeps for EndCreating.
struct Creating {
  int unused = 0;
};

/// From here to EndCreating, a signal that ends the process and comes to
/// this thread waits for EndCreating, so a file made here is noted before
/// any handler looks (a fault the thread itself makes is not held back);
/// and once a signal is being handled on another thread, this call never
/// returns, so nothing more is made while the handler removes what is
/// noted. The handlers are set first. No system call: this comes once for
/// every file.
void BeginCreating(Creating* creating);
/// Takes the signal that came meanwhile, if one did: the process ends by
/// it, after the handler removed what is noted.
void EndCreating(const Creating* creating);

/// Blocks on this thread, and so on every thread it starts, every signal
/// that ends the process but those a fault raises (SEGV, BUS, FPE, ILL,
/// TRAP, SYS): another thread takes them, and a writer cannot be stopped
/// between making its file and noting it. The old mask goes to `kept`.
void BlockEndingSignals(sigset_t* kept);

/// Notes a file being written, open as `descriptor`, under `name` in the
/// directory open as `parent`: a signal removes it while that name still
/// holds it. Returns its slot, or -1 when every slot is taken. Called
/// between BeginCreating and EndCreating.
int NoteOutputInFlight(int parent, const char* name, int descriptor);
/// Forgets the slot (before its descriptor is closed); sets it to -1.
void ForgetOutputInFlight(int* slot);

/// The temporary file's path, to be filled in place (mkstemp writes the
/// name there before it makes the file): PendingPathCapacity bytes.
char* PendingTemporaryPath();
/// From now on, a signal removes the file at PendingTemporaryPath(), or,
/// with false, no longer.
void SetTemporaryPending(bool pending);

}  // namespace posix
}  // namespace platform
