// SPDX-License-Identifier: MIT
// A fault's words: each kind's text, whether a detail follows it (the
// system's message, a directory) and a word for machine-read output, put
// together by one formatter. Plain C, for arcunpack too.
#pragma once

#include <cstddef>

namespace common {

/// What follows a kind's text, after ": ".
enum class FaultDetail {
  None,         ///< the text says it all
  SystemError,  ///< the system's message for the error
  Directory,    ///< the directory that was not made
};

/// One row of a layer's table of faults.
struct FaultText {
  const char* text;
  FaultDetail detail;
  const char* kind;  ///< a word for --json: lower case and dashes
};

/// "TEXT", or "TEXT: DETAIL" where the fault takes a detail and `detail` is
/// not nullptr, cut to fit `capacity`. Returns `out`.
const char* FormatFault(const FaultText& fault, const char* detail, char* out,
                        std::size_t capacity);

}  // namespace common
