// SPDX-License-Identifier: MIT
// Reads one answer line from the console.
#pragma once

#include <cstddef>

namespace common {

/// Bytes of a line field: at most 259 characters and a terminating zero.
constexpr std::size_t LineFieldSize = 260;

/// Clears `field` (LineFieldSize bytes) and fills it with the next line of
/// standard input, without its line feed. Bytes are kept as they come. Only
/// the first LineFieldSize - 1 bytes of a longer line are kept; the rest of
/// that line is read and dropped. The end of the input ends the line.
/// False when the input had ended before the line: nothing was answered.
bool ReadAnswerLine(char* field);

}  // namespace common
