// SPDX-License-Identifier: MIT
// What the POSIX back end's files share among themselves.
#pragma once

#include "platform/save_root.h"
#include "platform/streams.h"

namespace platform {
namespace posix {

/// A stream over an open descriptor, which it then owns; nullptr (with the
/// descriptor closed) when no memory is had.
Stream* WrapDescriptor(int descriptor, bool writing);
/// The descriptor under `stream`.
int DescriptorOf(const Stream* stream);
/// Makes a file-size limit show up as a short write, not a killed process.
void IgnoreFileSizeSignal();
/// MakeOutputDirectory's rule: levels of the save path itself as they are,
/// levels below it through the save directory's root.
void MakeSaveLevel(SaveDirectory* save, const char* level);
/// Makes the calls below a save root walk the path with O_NOFOLLOW opens,
/// as on a kernel without openat2; false goes back to openat2.
void ResolveBeneathByWalk(bool walk);

}  // namespace posix
}  // namespace platform
