// SPDX-License-Identifier: MIT
#include "platform/windows_name_key.h"

namespace platform {
namespace {

// Lone surrogates: no decoder gives them, so an undecoded byte keyed as
// one of these meets no character.
constexpr std::uint32_t UndecodedBase = 0xDC00;

struct CaseRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t lowerMinusUpper;
};

// Small letters by ranges, and how far below them their capitals stand.
constexpr CaseRange SmallLetters[] = {
    {0x0061, 0x007A, 0x20},  // a-z
    {0x00E0, 0x00F6, 0x20},  // Latin-1, before the division sign
    {0x00F8, 0x00FE, 0x20},
    {0x03B1, 0x03C1, 0x20},  // Greek alpha to rho
    {0x03C2, 0x03C2, 0x1F},  // final sigma: the capital sigma
    {0x03C3, 0x03C9, 0x20},  // sigma to omega
    {0x0430, 0x044F, 0x20},  // Cyrillic a to ya
    {0x0450, 0x045F, 0x50},  // Cyrillic ie with grave to dzhe, yo among them
    {0x2170, 0x217F, 0x10},  // small Roman numerals
    {0xFF41, 0xFF5A, 0x20},  // fullwidth a-z
};

}  // namespace

std::uint32_t WindowsUpperCase(std::uint32_t character) {
  // Most names are ASCII: the table is for the rest.
  if (character < 0x80) {
    return character >= 'a' && character <= 'z' ? character - 0x20 : character;
  }
  for (const CaseRange& range : SmallLetters) {
    if (character >= range.first && character <= range.last) {
      return character - range.lowerMinusUpper;
    }
  }
  return character;
}

void WindowsKeyWriter::Put(std::uint32_t character) {
  unsigned char bytes[4];
  std::size_t count;
  if (character < 0x80) {
    bytes[0] = static_cast<unsigned char>(character);
    count = 1;
  } else if (character < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (character >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    count = 2;
  } else if (character < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | (character >> 12));
    bytes[1] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    count = 3;
  } else {
    bytes[0] = static_cast<unsigned char>(0xF0 | ((character >> 18) & 0x07));
    bytes[1] = static_cast<unsigned char>(0x80 | ((character >> 12) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    count = 4;
  }
  if (length_ + count >= capacity_) {
    fits_ = false;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) key_[length_++] = static_cast<char>(bytes[i]);
}

void WindowsKeyWriter::Add(std::uint32_t character) {
  if (character == '\\' || character == '/') {
    EndLevel(false);
    return;
  }
  if (!inLevel_) {
    if (length_ > 0) Put('/');
    levelStart_ = length_;
    keepEnd_ = length_;
    inLevel_ = true;
  }
  Put(character);
  if (character != '.' && character != ' ') keepEnd_ = length_;
}

void WindowsKeyWriter::AddUndecoded(unsigned char byte) {
  Add(UndecodedBase + byte);
}

void WindowsKeyWriter::EndLevel(bool last) {
  if (!inLevel_) return;
  inLevel_ = false;
  const std::size_t separator = levelStart_ > 0 ? levelStart_ - 1 : 0;
  const bool dot = length_ == levelStart_ + 1 && key_[levelStart_] == '.';
  if (dot || (last && keepEnd_ == levelStart_)) {
    length_ = separator;  // the level goes, and its separator too
  } else if (last) {
    length_ = keepEnd_;
  } else if (length_ > levelStart_ && key_[length_ - 1] == '.') {
    --length_;
  }
}

bool WindowsKeyWriter::Finish() {
  EndLevel(true);
  if (capacity_ == 0) return false;
  key_[length_ < capacity_ ? length_ : capacity_ - 1] = 0;
  return fits_;
}

}  // namespace platform
