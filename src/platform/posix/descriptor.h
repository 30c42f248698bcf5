// A stream over a descriptor another part of the POSIX back end opened:
// the packer's temporary file is made with mkstemp, not by a path open.
#pragma once

#include "platform/streams.h"

namespace platform {
namespace posix {

/// A stream that writes to (or reads from) `descriptor` and closes it with
/// CloseStream; nullptr, with the descriptor still open, when none is had.
Stream* StreamOnDescriptor(int descriptor, bool writing);

/// The descriptor under `stream`.
int DescriptorOf(const Stream* stream);

}  // namespace posix
}  // namespace platform
