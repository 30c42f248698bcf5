// SPDX-License-Identifier: MIT
#include "arcpack/json_text.h"

namespace arcpack {

// Appends the text to the line as one quoted JSON string, passing bytes from 0x80 up unchanged, so
// the text must already be UTF-8.
void AppendJsonString(std::string* line, const char* text) {
  static const char digits[] = "0123456789abcdef";
  line->push_back('"');
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      line->push_back('\\');
      line->push_back(static_cast<char>(byte));
    } else if (byte < 0x20 || byte == 0x7F) {
      line->append("\\u00");
      line->push_back(digits[byte >> 4]);
      line->push_back(digits[byte & 0xF]);
    } else {
      line->push_back(static_cast<char>(byte));
    }
  }
  line->push_back('"');
}

}  // namespace arcpack
