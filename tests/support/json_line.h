// SPDX-License-Identifier: MIT
// Reads back one line of arcpack --list --json: a flat object whose values
// are strings, whole numbers, true, false or null. Strict: anything else,
// or anything after the object, fails the read, so a malformed line fails
// the test instead of passing for a partial one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct JsonValue {
  enum class Kind { String, Number, True, False, Null } kind = Kind::Null;
  std::string text;         // a string's bytes, escapes undone (UTF-8)
  std::uint64_t number = 0;
};

using JsonObject = std::map<std::string, JsonValue>;

namespace json_line {

inline void AppendUtf8(std::string* out, std::uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool Object(JsonObject* object) {
    if (!Take('{')) return false;
    if (Take('}')) return AtEnd();
    do {
      std::string key;
      JsonValue value;
      if (!String(&key) || !Take(':') || !Value(&value)) return false;
      if (!object->emplace(key, value).second) return false;  // twice
    } while (Take(','));
    return Take('}') && AtEnd();
  }

 private:
  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    const std::string w(word);
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }
  bool Value(JsonValue* value) {
    if (at_ < text_.size() && text_[at_] == '"') {
      value->kind = JsonValue::Kind::String;
      return String(&value->text);
    }
    if (Word("true")) return value->kind = JsonValue::Kind::True, true;
    if (Word("false")) return value->kind = JsonValue::Kind::False, true;
    if (Word("null")) return value->kind = JsonValue::Kind::Null, true;
    value->kind = JsonValue::Kind::Number;
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value->number = value->number * 10 + (text_[at_++] - '0');
    }
    // No leading zeros, as JSON has none.
    return at_ > start && !(text_[start] == '0' && at_ - start > 1);
  }
  bool String(std::string* out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // raw control bytes are not JSON
      if (c != '\\') {
        out->push_back(static_cast<char>(c));
        continue;
      }
      if (at_ == text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out->push_back(e); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          std::uint32_t code = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9') code |= h - '0';
            else if (h >= 'a' && h <= 'f') code |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') code |= h - 'A' + 10;
            else return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace json_line

/// Parses `line` (without its line feed) into `object`; false when it is
/// not one flat JSON object and nothing more.
inline bool ReadJsonLine(const std::string& line, JsonObject* object) {
  return json_line::Reader(line).Object(object);
}
