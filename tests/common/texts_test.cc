// SPDX-License-Identifier: MIT
#include "common/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// The bytes read as code page 932, in UTF-8; names the first byte that is
// not code page 932, so a wrong byte shows where it stands.
std::string DecodeCp932(const char* text) {
  iconv_t descriptor = iconv_open("UTF-8", "CP932");
  // Without the converter the comparison fails with this text, which tells a missing iconv table
  // from a wrong byte.
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
  // A code page 932 byte becomes at most three bytes of UTF-8, so four for each leaves iconv no
  // reason to stop for lack of room.
  std::string out(4 * std::strlen(text) + 4, '\0');
  char* in = const_cast<char*>(text);
  std::size_t inLeft = std::strlen(text);
  char* cursor = &out[0];
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(descriptor, &in, &inLeft, &cursor, &outLeft);
  iconv_close(descriptor);
  if (result == static_cast<std::size_t>(-1)) {
    // On failure iconv leaves the input pointer at the start of the sequence it could not convert,
    // so the difference is that byte's offset.
    return "<not code page 932 at byte " + std::to_string(in - text) + ">";
  }
  // What iconv left unused is cut off; otherwise the trailing zeros would make every comparison
  // fail.
  out.resize(out.size() - outLeft);
  return out;
}

TEST(ConsoleTexts, ReadAsJapaneseInCodePage932) {
  const struct {
    const char* name;
    const char* bytes;
    const char* japanese;
  } texts[] = {
      {"LoadFilePrompt", common::LoadFilePrompt,
       "\n読み出しファイル名を設定してください\nLoadFile--->"},
      {"SavePathPrompt", common::SavePathPrompt,
       "\n保存先を設定してください\nSavePath--->"},
      {"CountLineFormat", common::CountLineFormat,
       "%d個のデータが見つかりました。\n何番目のデータから抽出をはじめますか？"
       "\n"},
      {"ProgressLineFormat", common::ProgressLineFormat,
       "Loading : No.% 4d/% 4d -->%s\n"},
  };
  for (const auto& text : texts) {
    EXPECT_EQ(DecodeCp932(text.bytes), text.japanese) << text.name;
  }
}

}  // namespace
