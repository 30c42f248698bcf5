// SPDX-License-Identifier: MIT
#include "display/shown_name.h"

#include <cstdio>
#include <cstring>

#include "common/control_escape.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/display_names.h"
#include "platform/native_names.h"
#include "platform/streams.h"

namespace display {

void ReportStoredFailure(const char* stored, const char* text) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  common::ReportFailure(shown, text);
}

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::size_t CharacterWidth(const char* stored) {
  return platform::IsLeadByte(static_cast<unsigned char>(stored[0])) &&
                 stored[1] != 0
             ? 2
             : 1;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Whether the text shown from `stored` on begins as an escape would:
// a backslash, "x" and two hex digits, or a byte with no form.
bool ShowsLikeAnEscape(const char* stored) {
  if (stored[0] == 0) return false;
  if (stored[0] == '\\') return true;
  if (stored[0] == 'x' && IsHexDigit(stored[1]) && IsHexDigit(stored[2])) {
    return true;
  }
  char converted[4];
  return platform::StoredCharacterForDisplay(stored, CharacterWidth(stored),
                                             converted) == 0;
}

// Each character as the platform shows it, passed through `rules`; a byte
// that is no character as "\xHH", so that no two names show alike. With
// `rawBackslashes` nothing else is escaped and a backslash is doubled only
// where the text after it would read as an escape.
void ShowStoredName(const char* stored, char* out, std::size_t capacity,
                    const common::EscapeRules* rules) {
  std::size_t length = 0;
  out[0] = 0;
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width = CharacterWidth(stored + i);
    char converted[5];
    const std::size_t convertedLength =
        platform::StoredCharacterForDisplay(stored + i, width, converted);
    char piece[common::EscapedCapacity(sizeof converted)];
    std::size_t pieceLength = 0;
    if (convertedLength == 0) {
      const auto byte = static_cast<unsigned char>(stored[i]);
      piece[0] = '\\';
      piece[1] = 'x';
      piece[2] = HexDigits[byte >> 4];
      piece[3] = HexDigits[byte & 0xF];
      pieceLength = 4;
      i += 1;  // the byte after a stray lead byte may be a character
    } else {
      converted[convertedLength] = 0;
      if (rules != nullptr) {
        pieceLength = EscapeText(converted, piece, sizeof piece, *rules);
      } else {
        std::memcpy(piece, converted, convertedLength);
        pieceLength = convertedLength;
        if (convertedLength == 1 && converted[0] == '\\' &&
            ShowsLikeAnEscape(stored + i + 1)) {
          piece[pieceLength++] = '\\';
        }
      }
      i += width;
    }
    if (length + pieceLength >= capacity) break;
    std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
    out[length] = 0;
  }
}

void EscapeStoredName(const char* stored, char* out, std::size_t capacity,
                      bool backslashes) {
  common::EscapeRules rules;
  rules.backslashes = backslashes;
  rules.highBytes = platform::DisplayShowsOnlyAscii();
  rules.isLeadByte = platform::IsDisplayLeadByte;
  ShowStoredName(stored, out, capacity, &rules);
}

}  // namespace

void DisplayStoredName(const char* stored, char* out, std::size_t capacity) {
  EscapeStoredName(stored, out, capacity, false);
}

void ListedStoredName(const char* stored, char* out, std::size_t capacity) {
  EscapeStoredName(stored, out, capacity, true);
}

void NullListedStoredName(const char* stored, char* out, std::size_t capacity) {
  ShowStoredName(stored, out, capacity, nullptr);
}

std::string DescribeArchiveEntry(const char* archive, int index,
                                 const char* stored) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  char what[platform::NativePathLimit + sizeof shown + 64];
  std::snprintf(what, sizeof what, common::ArchiveEntryFormat, archive,
                index + 1, shown);
  return what;
}

}  // namespace display
