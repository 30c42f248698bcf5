#include "platform/move_through_buffer.h"

namespace platform {

void MoveThroughBuffer(Stream* from, std::uint64_t offset, std::uint64_t length,
                       Stream* to, void* buffer, std::size_t capacity,
                       Moved* moved) {
  while (moved->bytes < length) {
    const std::uint64_t left = length - moved->bytes;
    const std::size_t ask =
        left < capacity ? static_cast<std::size_t>(left) : capacity;
    const Transfer got = ReadBytesAt(from, offset + moved->bytes, buffer, ask);
    const Transfer put = WriteAllBytes(to, buffer, got.bytes);
    moved->bytes += put.bytes;
    if (put.bytes < got.bytes) {
      moved->writeError = put.error;
      return;
    }
    if (got.bytes < ask) {
      moved->ended = true;
      moved->readError = got.error;
      return;
    }
  }
}

}  // namespace platform
