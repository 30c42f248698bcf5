// SPDX-License-Identifier: MIT
#include "common/line_reader.h"

#include <cstring>

#include "platform/console.h"

namespace common {

// Reads the console byte by byte up to a line feed; a negative result ends the line too, and fails
// only when no byte came before it.
bool ReadAnswerLine(char* field) {
  std::memset(field, 0, LineFieldSize);
  std::size_t length = 0;
  for (bool first = true;; first = false) {
    const int byte = platform::ReadConsoleByte();
    if (byte < 0) return !first;
    if (byte == '\n') return true;
    if (length < LineFieldSize - 1) field[length++] = static_cast<char>(byte);
  }
}

}  // namespace common
