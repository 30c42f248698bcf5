// SPDX-License-Identifier: MIT
// Guards for what the system seam hands out, for code that no fixed-buffer
// rule binds (the packer, tests, tools): each gives its resource back when
// it goes out of scope, on every path.
#pragma once

#include <memory>

#include "platform/directory_listing.h"
#include "platform/streams.h"
#include "platform/memory.h"

namespace platform {

struct StreamCloser {
  void operator()(Stream* stream) const { CloseStream(stream); }
};
/// Closes its stream. A stream that was written to is closed by hand, with
/// `CloseStream(guard.release())`, where a failed close must be seen.
using StreamGuard = std::unique_ptr<Stream, StreamCloser>;

struct LocalBlockReleaser {
  void operator()(void* block) const { ReleaseLocalBlock(block); }
};
/// Gives back a block from ObtainLocalBlock.
template <typename T>
using LocalBlockGuard = std::unique_ptr<T, LocalBlockReleaser>;

struct ListingCloser {
  void operator()(DirectoryListing* listing) const {
    CloseDirectoryListing(listing);
  }
};
using ListingGuard = std::unique_ptr<DirectoryListing, ListingCloser>;

}  // namespace platform
