// SPDX-License-Identifier: MIT
// Bytes that differ from entry to entry and are not periodic, so that bytes
// read from the wrong place, or another entry's, show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string DistinctBytes(std::uint32_t seed, std::size_t length) {
  std::string bytes(length, '\0');
  std::uint32_t x = 2654435761u * (seed + 1);
  for (char& byte : bytes) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<char>(x >> 24);
  }
  return bytes;
}
