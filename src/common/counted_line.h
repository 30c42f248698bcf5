// SPDX-License-Identifier: MIT
// The per-entry lines of a run, filled without the C library's formatter:
// for thousands of small entries it cost more than the rest of their work.
// A plain function over the caller's buffer, no exceptions: arcunpack
// calls it too.
#pragma once

#include <cstddef>

namespace common {

/// Writes `format` into `out` as snprintf(out, capacity, format, number,
/// count, text) would, byte for byte, cut to `capacity` as it cuts: the
/// format's conversions are two %d (with a blank flag and a width, as
/// "% 4d") and then one %s. A format with any other conversion is given to
/// snprintf itself. Returns the length the whole line has.
int FormatCountedLine(char* out, std::size_t capacity, const char* format,
                      int number, int count, const char* text);

}  // namespace common
