// MoveBytes through the caller's buffer, for both back ends: what they do
// where the system moves nothing within itself.
#pragma once

#include "platform/streams.h"

namespace platform {

/// Moves the rest of a range, from `moved->bytes` on, by reads into
/// `buffer` and writes from it, adding to `moved`.
void MoveThroughBuffer(Stream* from, std::uint64_t offset, std::uint64_t length,
                       Stream* to, void* buffer, std::size_t capacity,
                       Moved* moved);

}  // namespace platform
