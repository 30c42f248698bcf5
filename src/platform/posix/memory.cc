// SPDX-License-Identifier: MIT
// Memory blocks of the POSIX back end: the C heap. The tests' fake back end
// replaces this file.
#include <cstdlib>

#include "platform/memory.h"

namespace platform {

// The heap on purpose: clearing a recycled 200000-byte copy buffer costs
// about 4 us in cache, while fresh pages (map, fault, unmap) cost about
// 13 us even for an entry of one page, and far more for a large one.
void* ObtainLocalBlock(std::size_t size) { return std::calloc(1, size); }

void ReleaseLocalBlock(void* block) { std::free(block); }

// Not cleared: the copier clears only what a short read could show.
void* ObtainUnclearedLocalBlock(std::size_t size) { return std::malloc(size); }

void* ObtainGlobalBlock(std::size_t size) { return std::calloc(1, size); }

void* ObtainUnclearedGlobalBlock(std::size_t size) { return std::malloc(size); }

void ReleaseGlobalBlock(void* block) { std::free(block); }

}  // namespace platform
