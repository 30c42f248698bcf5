/*
 * Reads one console answer byte by byte into a zero-filled, fixed-size field.
 */
#include "console/line_reader.h"

#include <cstring>

#include "platform/platform.h"

void ReadAnswerLine(char* field) {
  std::memset(field, 0, LineFieldSize);
  std::size_t length = 0;
  for (;;) {
    const int byte = platform::ReadConsoleByte();
    if (byte < 0 || byte == '\n') return;
    // Bytes past the room are still consumed, so they cannot spill into the next answer.
    if (length < LineFieldSize - 1) field[length++] = static_cast<char>(byte);
  }
}
