// SPDX-License-Identifier: MIT
// What a packing or unpacking run wrote, for arcpack --totals.
#pragma once

#include <cstdint>

namespace common {

struct RunTotals {
  bool counted = false;  ///< the run got as far as writing
  int entries = 0;       ///< entries written whole
  std::uint64_t bytes = 0;  ///< bytes written: the archive's, or the entries'
};

}  // namespace common
