// SPDX-License-Identifier: MIT
#include "platform/move_through_buffer.h"

namespace platform {
namespace {

// Reads, and so writes, of up to 1 MiB, as far as the scratch allows: on
// ext4 the per-file floor with 1 MiB preads was 10-17 % faster than with
// 128 KiB ones.
constexpr std::size_t ReadSize = 1024 * 1024;
// Steps are a multiple of this where the scratch allows: writes that end
// inside a page (arcunpack's 200000 bytes) measured 15 % slower on ext4.
constexpr std::size_t StepUnit = 64 * 1024;

}  // namespace

void MoveThroughBuffer(Stream* from, ByteRange range, Stream* to,
                       Scratch scratch, Moved* moved) {
  while (moved->bytes < range.length) {
    const std::uint64_t left = range.length - moved->bytes;
    std::size_t room = scratch.capacity < ReadSize ? scratch.capacity : ReadSize;
    if (room > StepUnit) room -= room % StepUnit;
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
