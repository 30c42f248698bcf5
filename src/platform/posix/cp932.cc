#include "platform/posix/cp932.h"

#include <iconv.h>

namespace platform {
namespace posix {
namespace {

// CP932, not SHIFT_JIS: the latter turns 0x5C into a yen sign and 0x7E into
// an overline, which would wreck every path separator.
constexpr const char* Cp932Name = "CP932";

std::size_t Convert(const char* to, const char* from, iconv_t* descriptor,
                    const char* input, std::size_t width, char* out,
                    std::size_t room) {
  if (*descriptor == reinterpret_cast<iconv_t>(-1)) {
    *descriptor = iconv_open(to, from);
    if (*descriptor == reinterpret_cast<iconv_t>(-1)) return 0;
  }
  iconv(*descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input);
  std::size_t inLeft = width;
  char* cursor = out;
  std::size_t outLeft = room;
  if (iconv(*descriptor, &in, &inLeft, &cursor, &outLeft) ==
          static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return 0;
  }
  return room - outLeft;
}

}  // namespace

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t Cp932CharacterWidth(const char* text) {
  return IsCp932LeadByte(static_cast<unsigned char>(text[0])) && text[1] != 0
             ? 2
             : 1;
}

std::size_t Cp932ToUtf8(const char* character, std::size_t width, char* out) {
  static iconv_t descriptor = reinterpret_cast<iconv_t>(-1);
  return Convert("UTF-8", Cp932Name, &descriptor, character, width, out, 4);
}

std::size_t Utf8ToCp932(const char* character, std::size_t width, char* out) {
  static iconv_t descriptor = reinterpret_cast<iconv_t>(-1);
  return Convert(Cp932Name, "UTF-8", &descriptor, character, width, out, 2);
}

}  // namespace posix
}  // namespace platform
