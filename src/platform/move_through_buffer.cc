#include "platform/move_through_buffer.h"

namespace platform {
namespace {

// Reads of this size measured best: a larger one no longer fits the
// processor's cache between the read and the write.
constexpr std::size_t ReadSize = 128 * 1024;

}  // namespace

void MoveThroughBuffer(Stream* from, ByteRange range, Stream* to,
                       Scratch scratch, Moved* moved) {
  while (moved->bytes < range.length) {
    const std::uint64_t left = range.length - moved->bytes;
    const std::size_t room =
        scratch.capacity < ReadSize ? scratch.capacity : ReadSize;
    const std::size_t ask = left < room ? static_cast<std::size_t>(left) : room;
    const Transfer got =
        ReadBytesAt(from, range.offset + moved->bytes, scratch.bytes, ask);
    const Transfer put = WriteAllBytes(to, scratch.bytes, got.bytes);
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
