// SPDX-License-Identifier: MIT
#include "archive/field_decoding.h"

#include <cstring>

namespace format {

namespace {

constexpr int FieldBufferSize = 8;
constexpr char DigitCharacters[] = "0123456789abcdef";

unsigned DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<unsigned>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<unsigned>(digit - 'a' + 10);
  if (digit >= 'A' && digit <= 'F') return static_cast<unsigned>(digit - 'A' + 10);
  // Any other character counts as 0. DecodeFieldValue passes only characters from DigitCharacters,
  // so it never gets here.
  return 0;
}

}  // namespace

std::uint32_t DecodeFieldValue(const unsigned char* bytes, int count) {
  if (count < 0) count = 0;
  // The clamp keeps the digits within their array: at most 4 bytes, so 8 digits.
  if (count > FieldWidthLimit) count = FieldWidthLimit;
  // Least significant digit first: the last byte's low digit at position 0.
  char digits[2 * FieldWidthLimit];
  const int digitCount = 2 * count;
  for (int i = 0; i < count; ++i) {
    // Walks from the last byte back. Bytes 12 34 (hex) give the digits 4, 3, 2, 1, which add up to
    // 0x1234.
    const unsigned char byte = bytes[count - 1 - i];
    digits[2 * i] = DigitCharacters[byte & 0x0F];
    digits[2 * i + 1] = DigitCharacters[byte >> 4];
  }
  std::uint32_t value = 0;
  for (int position = 0; position < digitCount; ++position) {
    // The largest shift is 4 * 7 = 28, so eight digits just fill the 32 bits.
    value += static_cast<std::uint32_t>(DigitValue(digits[position]))
             << (4 * position);
  }
  return value;
}

std::uint32_t ReadIndexField(platform::Stream* archive, int width) {
  if (width < 0) width = 0;
  if (width > FieldWidthLimit) width = FieldWidthLimit;
  unsigned char asRead[FieldBufferSize];
  unsigned char reversed[FieldBufferSize];
  // Bytes that a short read does not deliver stay zero, which is how a field cut off by the end of
  // the file still gets a value.
  std::memset(asRead, 0, sizeof asRead);
  std::memset(reversed, 0, sizeof reversed);
  platform::ReadBytes(archive, asRead, static_cast<std::size_t>(width));
  // The file holds the low byte first but DecodeFieldValue expects the high byte first, so 34 12
  // becomes 12 34.
  for (int i = 0; i < width; ++i) reversed[i] = asRead[width - 1 - i];
  const std::uint32_t value = DecodeFieldValue(reversed, width);
  std::memset(asRead, 0, sizeof asRead);
  std::memset(reversed, 0, sizeof reversed);
  return value;
}

}  // namespace format
