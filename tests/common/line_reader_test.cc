// SPDX-License-Identifier: MIT
#include "common/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace {

// Makes count reads from one input; reads beyond its last line show what the field holds once the
// input has ended.
std::vector<std::string> ReadLines(const std::string& input, int count) {
  fake::Reset();
  fake::SetConsoleInput(input);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    // The field starts uninitialised, so the string built from it relies on the reader to end it
    // with a zero byte.
    char field[common::LineFieldSize];
    common::ReadAnswerLine(field);
    // This copy stops at the first zero byte, so a zero inside a line can't be checked through
    // this helper.
    lines.emplace_back(field);
  }
  return lines;
}

TEST(ReadAnswerLine, TakesOneLineAtATimeAsTyped) {
  // 259 characters are the most a field keeps beside its ending zero; in the rows below a 260th is
  // dropped.
  const std::string x259(259, 'x');
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"line feed not stored", "abc\nde\n", {"abc", "de", ""}},
      {"input ending inside a line", "abc", {"abc", ""}},
      {"empty input", "", {"", ""}},
      {"empty lines", "\n\nx\n", {"", "", "x"}},
      {"CR LF endings", "a\r\nb\r\n", {"a", "b", ""}},
      {"a lone CR is a byte of the line", "a\rb\nc\r", {"a\rb", "c\r"}},
      {"blanks and quotes kept", " \"q p\" \t\n", {" \"q p\" \t", ""}},
      {"Shift-JIS bytes kept", "\x95\x5c\x8e\x86\xff\x01\n", {"\x95\x5c\x8e\x86\xff\x01"}},
      {"259 characters", x259 + "\nnext\n", {x259, "next"}},
      {"259 characters and CR LF", x259 + "\r\nnext\n", {x259, "next"}},
      {"260 characters", x259 + "y\nnext\n", {x259, "next"}},
      {"a long rest dropped", x259 + std::string(1000, 'y') + "\nnext\n",
       {x259, "next"}},
      {"a long line ending the input", x259 + "yyy", {x259, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of expected lines is also the number of reads, so a final "" in a row stands for
    // a read at the end of the input.
    EXPECT_EQ(ReadLines(c.input, static_cast<int>(c.lines.size())), c.lines);
  }
}

TEST(ReadAnswerLine, ClearsTheFieldAndNeverWritesPastIt) {
  fake::Reset();
  fake::SetConsoleInput(std::string(400, 'y') + "\nab\n");
  // The 16 bytes after the field keep their '#' unless a read runs past its end.
  char guarded[common::LineFieldSize + 16];
  std::memset(guarded, '#', sizeof guarded);

  common::ReadAnswerLine(guarded);
  EXPECT_EQ(std::string(guarded, common::LineFieldSize - 1),
            std::string(common::LineFieldSize - 1, 'y'));
  EXPECT_EQ(guarded[common::LineFieldSize - 1], 0);
  EXPECT_EQ(std::string(guarded + common::LineFieldSize, 16),
            std::string(16, '#'));

  common::ReadAnswerLine(guarded);
  // Comparing the full field, zeros included, proves that no 'y' of the longer first line is left
  // behind "ab".
  EXPECT_EQ(std::string(guarded, common::LineFieldSize),
            "ab" + std::string(common::LineFieldSize - 2, '\0'));
  EXPECT_EQ(std::string(guarded + common::LineFieldSize, 16),
            std::string(16, '#'));
}

TEST(ReadAnswerLine, ZeroByteIsStoredInItsPlace) {
  fake::Reset();
  // The explicit length of 4 is needed because a string built from the literal alone would end
  // after "a".
  fake::SetConsoleInput(std::string("a\0b\n", 4));
  char field[common::LineFieldSize];
  common::ReadAnswerLine(field);
  // The fourth byte is the ending zero, standing where the line feed was in the input.
  EXPECT_EQ(std::string(field, 4), std::string("a\0b\0", 4));
}

}  // namespace
