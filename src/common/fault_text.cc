// SPDX-License-Identifier: MIT
#include "common/fault_text.h"

#include <cstdio>

namespace common {

// Joins a fault's text and its detail as snprintf arguments, so a '%' in either is plain text;
// capacity 0 writes nothing.
const char* FormatFault(const FaultText& fault, const char* detail, char* out,
                        std::size_t capacity) {
  if (capacity == 0) return out;
  if (fault.detail == FaultDetail::None || detail == nullptr) {
    std::snprintf(out, capacity, "%s", fault.text);
  } else {
    std::snprintf(out, capacity, "%s: %s", fault.text, detail);
  }
  return out;
}

}  // namespace common
