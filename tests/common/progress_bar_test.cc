// SPDX-License-Identifier: MIT
// The progress bar against a clock the test moves and a terminal that keeps
// what a real one would show: one line, redrawn from its start at each
// carriage return.
#include "common/progress_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Far from the clock's zero, so that no bar goes by the real clock unseen.
const Clock::time_point Start = Clock::time_point(std::chrono::hours(5000));

Clock::time_point now = Start;
std::string screen;  // the line as the terminal shows it
std::size_t column = 0;
int writes = 0;

Clock::time_point FakeNow() { return now; }

void FakeWrite(const char* text) {
  ++writes;
  for (; *text != 0; ++text) {
    if (*text == '\r') {
      column = 0;
      continue;
    }
    if (column < screen.size()) {
      screen[column] = *text;
    } else {
      screen.push_back(*text);
    }
    ++column;
  }
}

const common::ProgressTerminal Fake = {FakeNow, FakeWrite};

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    now = Start;
    screen.clear();
    column = 0;
    writes = 0;
  }

  static void At(int milliseconds) {
    now = Start + std::chrono::milliseconds(milliseconds);
  }

  // The line without the blanks that cover an earlier one.
  static std::string Shown() {
    return screen.substr(0, screen.find_last_not_of(' ') + 1);
  }
};

constexpr std::uint64_t Mebibyte = 1024 * 1024;

TEST_F(ProgressBarTest, ShowsNothingBeforeASecondHasPassed) {
  common::ProgressBar bar(true, 4 * Mebibyte, 2, Fake);
  for (const int ms : {0, 500, 999}) {
    At(ms);
    bar.AddBytes(Mebibyte / 4);
    EXPECT_EQ(writes, 0) << ms << " ms";
  }
  At(1000);
  bar.AddBytes(Mebibyte / 4);
  EXPECT_EQ(Shown(), "[######..................]  25%  1.0/4.0 MiB  0/2 entries");
}

// A tenth of a second from the last drawing, however often it is told.
TEST_F(ProgressBarTest, RedrawsAtMostEveryTenthOfASecond) {
  common::ProgressBar bar(true, 0, 8, Fake);
  At(1000);
  bar.AddEntry();
  ASSERT_EQ(writes, 1);
  const struct {
    int ms;
    int writes;
  } ticks[] = {{1050, 1}, {1099, 1}, {1100, 2}, {1150, 2}, {1199, 2},
               {1200, 3}, {1700, 4}};
  for (const auto& tick : ticks) {
    At(tick.ms);
    bar.AddEntry();
    EXPECT_EQ(writes, tick.writes) << tick.ms << " ms";
  }
  EXPECT_EQ(Shown(), "[########################] 100%  0.0/0.0 MiB  8/8 entries");
}

// Hidden before another line is written, it leaves the cursor where that
// line begins; the next drawing brings it back.
TEST_F(ProgressBarTest, HideClearsTheLineUntilTheNextDrawing) {
  common::ProgressBar bar(true, 2 * Mebibyte, 10, Fake);
  bar.Hide();
  EXPECT_EQ(writes, 0);
  At(1000);
  bar.AddEntry();
  ASSERT_NE(Shown(), "");
  bar.Hide();
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(column, 0u);
  const int hidden = writes;
  bar.Hide();
  EXPECT_EQ(writes, hidden);
  At(1100);
  bar.AddBytes(Mebibyte);
  EXPECT_EQ(Shown(), "[############............]  50%  1.0/2.0 MiB  1/10 entries");
}

TEST_F(ProgressBarTest, IsGoneWhenTheWorkEnds) {
  {
    common::ProgressBar bar(true, Mebibyte, 1, Fake);
    At(2000);
    bar.AddBytes(Mebibyte);
    ASSERT_NE(Shown(), "");
  }
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(column, 0u);
}

// Quick work and a bar not asked for write nothing at all, not even the
// blanks that clear a line.
TEST_F(ProgressBarTest, WritesNothingWhenNeverShown) {
  {
    common::ProgressBar quick(true, Mebibyte, 1, Fake);
    At(999);
    quick.AddBytes(Mebibyte);
    quick.AddEntry();
  }
  {
    At(0);
    common::ProgressBar off(false, Mebibyte, 1, Fake);
    for (const int ms : {1000, 1100, 5000}) {
      At(ms);
      off.AddBytes(1);
      off.AddEntry();
    }
    off.Hide();
  }
  EXPECT_EQ(writes, 0);
}

}  // namespace
