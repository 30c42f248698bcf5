// SPDX-License-Identifier: MIT
#include "platform/posix/cp932.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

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

// The characters converted so far, by their bytes: a name's characters
// recur, its directories' in every entry below them, and the converter
// takes hundreds of instructions for each. Used as the converters are, by
// one thread at a time.
struct Remembered {
  std::uint64_t key;  // the width above the bytes; 0: none yet
  std::uint8_t length;
  char converted[4];
};
constexpr std::size_t RememberedCount = 512;

std::size_t ConvertRemembering(Converter* converter, Remembered* table,
                               const char* character, std::size_t width,
                               char* out, std::size_t room) {
  // Most path and console bytes are ASCII, itself both ways: no converter
  // for them, and a tree of ASCII names loads none.
  if (width == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    out[0] = character[0];
    return 1;
  }
  if (width == 0 || width > 4) return 0;
  std::uint64_t key = width;
  for (std::size_t i = 0; i < width; ++i) {
    key = (key << 8) | static_cast<unsigned char>(character[i]);
  }
  Remembered& slot = table[(key * 0x9E3779B97F4A7C15u >> 32) % RememberedCount];
  if (slot.key != key) {
    char converted[4] = {};
    const std::size_t length =
        Convert(converter, character, width, converted, room);
    // A converter that did not open is no answer to keep.
    if (!converter->open) return 0;
    slot.key = key;
    slot.length = static_cast<std::uint8_t>(length);
    std::memcpy(slot.converted, converted, sizeof converted);
  }
  std::memcpy(out, slot.converted, slot.length);
  return slot.length;
}

}  // namespace

std::size_t Cp932ToUtf8(const char* character, std::size_t width, char* out) {
  static Converter converter{"UTF-8", Cp932Name, false, nullptr};
  static Remembered remembered[RememberedCount];
  return ConvertRemembering(&converter, remembered, character, width, out, 4);
}

std::size_t Utf8ToCp932(const char* character, std::size_t width, char* out) {
  static Converter converter{Cp932Name, "UTF-8", false, nullptr};
  static Remembered remembered[RememberedCount];
  return ConvertRemembering(&converter, remembered, character, width, out, 2);
}

}  // namespace posix
}  // namespace platform
