// SPDX-License-Identifier: MIT
// MoveBytes through the caller's buffer, for both back ends: what they do
// where the system moves nothing within itself.
#pragma once

#include "platform/streams.h"

namespace platform {

/// Moves the rest of `range`, from `moved->bytes` on, by reads into
/// `scratch` and writes from it, adding to `moved`.
void MoveThroughBuffer(Stream* from, ByteRange range, Stream* to,
                       Scratch scratch, Moved* moved);

}  // namespace platform
