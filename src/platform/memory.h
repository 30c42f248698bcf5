// SPDX-License-Identifier: MIT
// Memory blocks: the seam's fixed blocks, which the tests' fake can make
// fail one request at a time.
#pragma once

#include <cstddef>

namespace platform {

// Two allocator roles, kept apart so a test can fail one without the other:
// local blocks (path buffers, copy buffer) and global blocks (the directory
// creator's working texts). Each returns nullptr when no block is had.

/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainLocalBlock(std::size_t size);
/// Gives back a block from ObtainLocalBlock; nullptr is ignored.
void ReleaseLocalBlock(void* block);
/// A local block of `size` bytes that is not cleared, or nullptr; given back
/// with ReleaseLocalBlock. For buffers whose every byte is written before
/// it is read.
void* ObtainUnclearedLocalBlock(std::size_t size);
/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainGlobalBlock(std::size_t size);
/// A global block of `size` bytes that is not cleared, or nullptr; given
/// back with ReleaseGlobalBlock. For texts read only up to what was written.
void* ObtainUnclearedGlobalBlock(std::size_t size);
/// Gives back a block from ObtainGlobalBlock; nullptr is ignored.
void ReleaseGlobalBlock(void* block);

}  // namespace platform
