// SPDX-License-Identifier: MIT
#include "platform/posix/cp932.h"

#include <iconv.h>

namespace platform {
namespace posix {
namespace {

// CP932, not SHIFT_JIS: the latter turns 0x5C into a yen sign and 0x7E into
// an overline, which would wreck every path separator.
constexpr const char* Cp932Name = "CP932";

const iconv_t NoDescriptor = reinterpret_cast<iconv_t>(-1);

// Opened on first use and kept for the process: paths and console texts are
// converted a character at a time. The end of the process closes it; with
// no destructor it needs nothing of the C++ runtime library.
struct Converter {
  const char* to;
  const char* from;
  bool open;  // constant-initialised: no guard, no runtime library
  iconv_t descriptor;
};

std::size_t Convert(Converter* converter, const char* input, std::size_t width,
                    char* out, std::size_t room) {
  if (!converter->open) {
    converter->descriptor = iconv_open(converter->to, converter->from);
    if (converter->descriptor == NoDescriptor) return 0;
    converter->open = true;
  }
  iconv_t descriptor = converter->descriptor;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input);
  std::size_t inLeft = width;
  char* cursor = out;
  std::size_t outLeft = room;
  if (iconv(descriptor, &in, &inLeft, &cursor, &outLeft) ==
          static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return 0;
  }
  return room - outLeft;
}

}  // namespace

std::size_t Cp932ToUtf8(const char* character, std::size_t width, char* out) {
  // Most path and console bytes are ASCII: no converter call for them.
  if (width == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    out[0] = character[0];
    return 1;
  }
  static Converter converter{"UTF-8", Cp932Name, false, nullptr};
  return Convert(&converter, character, width, out, 4);
}

std::size_t Utf8ToCp932(const char* character, std::size_t width, char* out) {
  static Converter converter{Cp932Name, "UTF-8", false, nullptr};
  return Convert(&converter, character, width, out, 2);
}

}  // namespace posix
}  // namespace platform
