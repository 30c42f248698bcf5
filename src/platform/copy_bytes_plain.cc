// CopyBytes for a back end without an in-kernel copy: the read and the
// write, through the buffer.
#include "platform/streams.h"

namespace platform {

std::size_t CopyBytes(Stream* from, Stream* to, void* buffer,
                      std::size_t count) {
  std::size_t read = 0;
  return CopyBytesCounted(from, to, buffer, count, &read);
}

std::size_t CopyBytesCounted(Stream* from, Stream* to, void* buffer,
                             std::size_t count, std::size_t* read) {
  *read = ReadBytes(from, buffer, count);
  return WriteBytes(to, buffer, count);
}

std::size_t CopyChunks(Stream* from, Stream* to, void* buffer,
                       std::size_t chunk, std::size_t chunks,
                       std::size_t* read) {
  std::size_t written = 0;
  *read = 0;
  for (std::size_t i = 0; i < chunks; ++i) {
    std::size_t got = 0;
    const std::size_t put = CopyBytesCounted(from, to, buffer, chunk, &got);
    *read += got;
    written += put;
    if (put != chunk) break;
  }
  return written;
}

// Every byte went through the buffer: nothing is ever owed to it.
void ForgetCopyBuffer(Stream*) {}

}  // namespace platform
