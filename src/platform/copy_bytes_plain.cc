// CopyBytes for a back end without an in-kernel copy: the read and the
// write, through the buffer.
#include "platform/platform.h"

namespace platform {

std::size_t CopyBytes(Stream* from, Stream* to, void* buffer,
                      std::size_t count) {
  ReadBytes(from, buffer, count);
  return WriteBytes(to, buffer, count);
}

}  // namespace platform
