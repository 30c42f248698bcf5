// SPDX-License-Identifier: MIT
#include "web/memory_stream.h"

#include <cstring>

#include "platform/posix/cp932.h"
#include "platform/save_root.h"

namespace platform {

struct Stream {
  const unsigned char* bytes;
  std::size_t have;
  std::uint64_t length;
  std::uint64_t position;
  bool starved;
};

Stream* OpenMemoryStream(const unsigned char* bytes, std::size_t have,
                         std::uint64_t length) {
  return new Stream{bytes, have, length, 0, false};
}

bool MemoryStreamStarved(Stream* stream) { return stream->starved; }

std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count) {
  const std::uint64_t left =
      stream->position < stream->have ? stream->have - stream->position : 0;
  const std::size_t taken = count < left ? count : static_cast<std::size_t>(left);
  if (taken < count && stream->have < stream->length) stream->starved = true;
  if (taken > 0) std::memcpy(buffer, stream->bytes + stream->position, taken);
  stream->position += taken;
  return taken;
}

int ReadByte(Stream* stream) {
  unsigned char byte;
  return ReadBytes(stream, &byte, 1) == 1 ? byte : -1;
}

bool SeekTo(Stream* stream, std::uint64_t position) {
  stream->position = position;
  return true;
}

std::uint64_t CurrentPosition(Stream* stream) { return stream->position; }

bool CloseStream(Stream* stream, int* error) {
  delete stream;
  if (error != nullptr) *error = 0;
  return true;
}

bool IsLeadByte(unsigned char byte) { return posix::IsCp932LeadByte(byte); }

}  // namespace platform
