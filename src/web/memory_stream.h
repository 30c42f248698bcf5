// SPDX-License-Identifier: MIT
// The page's back end of the few platform/streams.h calls the index walk
// makes: a stream over the bytes of a file's beginning that the page read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/streams.h"

namespace platform {

/// A stream over the first `have` bytes of a file of `length` bytes. The
/// bytes stay the caller's.
Stream* OpenMemoryStream(const unsigned char* bytes, std::size_t have,
                         std::uint64_t length);
/// True when a read asked for bytes the file holds past the ones given: the
/// walk's end there is no end of the file, and more bytes must be read.
bool MemoryStreamStarved(Stream* stream);

}  // namespace platform
