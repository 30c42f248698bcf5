// SPDX-License-Identifier: MIT
// Memory blocks of the Win32 back end: the system's local and global heaps.
// The tests' fake back end replaces this file.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/memory.h"

namespace platform {

void* ObtainLocalBlock(std::size_t size) {
  return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size);
}

void ReleaseLocalBlock(void* block) {
  if (block == nullptr) return;
  LocalFree(LocalHandle(block));
}

void* ObtainUnclearedLocalBlock(std::size_t size) {
  return LocalAlloc(LMEM_FIXED, size);
}

void* ObtainGlobalBlock(std::size_t size) {
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

void* ObtainUnclearedGlobalBlock(std::size_t size) {
  return GlobalAlloc(GMEM_FIXED, size);
}

void ReleaseGlobalBlock(void* block) {
  if (block == nullptr) return;
  GlobalFree(GlobalHandle(block));
}

}  // namespace platform
