// SPDX-License-Identifier: MIT
// A hash of a path's bytes for the tables that tell paths apart before
// they compare them. Paths share long beginnings (the save path), so it
// takes eight bytes a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

inline std::uint32_t PathHash(const char* path, std::size_t length) {
  std::uint64_t hash = 14695981039346656037u;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, path + i, sizeof word);
    hash = (hash ^ word) * 1099511628211u;
    hash ^= hash >> 29;
  }
  for (; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(path[i])) * 1099511628211u;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace platform
