// What a signal that ends the process must not leave behind, for the whole
// POSIX back end: files being written below a save root, and the packer's
// temporary archive. One handler removes them all and then ends the
// process as the signal would have.
#pragma once

#include <cstddef>

namespace platform {
namespace posix {

/// Room for the temporary file's path.
constexpr std::size_t PendingPathCapacity = 1024;

/// Notes a file being written, open as `descriptor`, under `name` in the
/// directory open as `parent`: a signal removes it while that name still
/// holds it. Returns its slot, or -1 when every slot is taken.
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
