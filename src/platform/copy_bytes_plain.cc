// CopyBytes for a back end without an in-kernel copy: the read and the
// write, through the buffer.
#include "platform/platform.h"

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

// Every byte went through the buffer: nothing is ever owed to it.
void ForgetCopyBuffer(Stream*) {}

}  // namespace platform
