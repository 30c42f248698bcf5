// SPDX-License-Identifier: MIT
#include "common/progress_bar.h"

#include <cstdio>
#include <string>

#include "common/texts.h"
#include "platform/standard_streams.h"

namespace common {

namespace {

// Work shorter than this shows no bar at all.
constexpr auto QuietTime = std::chrono::seconds(1);
// Redraws at most this often.
constexpr auto DrawInterval = std::chrono::milliseconds(100);
constexpr int BarWidth = 24;
constexpr double Mebibyte = 1024.0 * 1024.0;

std::chrono::steady_clock::time_point SteadyNow() {
  return std::chrono::steady_clock::now();
}

}  // namespace

ProgressTerminal SystemProgressTerminal() {
  return {SteadyNow, platform::WriteErrorText};
}

// The clock is read once here, so the quiet second runs from construction; lastDraw_ copies
// start_, which must stay declared before it.
ProgressBar::ProgressBar(bool enabled, std::uint64_t totalBytes,
                         int totalEntries, ProgressTerminal terminal)
    : terminal_(terminal),
      enabled_(enabled),
      totalBytes_(totalBytes),
      totalEntries_(totalEntries),
      start_(terminal.now()),
      lastDraw_(start_) {}

ProgressBar::~ProgressBar() { Hide(); }

void ProgressBar::AddBytes(std::uint64_t bytes) {
  bytes_ += bytes;
  Tick();
}

void ProgressBar::AddEntry() {
  ++entries_;
  Tick();
}

void ProgressBar::Hide() {
  // Zero means nothing is on the terminal, so a disabled bar or a second Hide writes nothing.
  if (shownLength_ == 0) return;
  std::string blank = "\r";
  blank.append(shownLength_, ' ');
  blank += '\r';
  terminal_.write(blank.c_str());
  shownLength_ = 0;
}

void ProgressBar::Tick() {
  if (!enabled_) return;
  const Clock::time_point now = terminal_.now();
  // With the start at 0 s, a call at 0.95 s draws nothing, one at 1.00 s draws, one at 1.05 s is
  // skipped and one at 1.10 s draws again.
  if (now - start_ < QuietTime || now - lastDraw_ < DrawInterval) return;
  lastDraw_ = now;
  Draw();
}

void ProgressBar::Draw() {
  // No bytes to do counts as finished; dividing would give 0/0, which has no int value.
  const double done =
      totalBytes_ == 0 ? 1.0
                       : static_cast<double>(bytes_) /
                             static_cast<double>(totalBytes_);
  // The cast rounds down: at 0.99, 23.76 becomes 23 marks and one dot, so the bar is full only
  // once done reaches 1.
  const int filled = static_cast<int>(done * BarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(BarWidth - filled), '.');
  char line[160];
  const int length = std::snprintf(
      line, sizeof line, ExtractProgressFormat,
      bar.c_str(), static_cast<int>(done * 100.0),
      static_cast<double>(bytes_) / Mebibyte,
      static_cast<double>(totalBytes_) / Mebibyte, entries_, totalEntries_);
  if (length <= 0) return;
  std::string shown(line);
  // A shorter line covers what the longer one showed.
  const std::size_t width = shown.size() - 1;  // the \r
  if (width < shownLength_) shown.append(shownLength_ - width, ' ');
  terminal_.write(shown.c_str());
  // Keeps the widest line since the last Hide, because padding leaves that many columns written
  // and Hide must blank them all.
  if (width > shownLength_) shownLength_ = width;
}

}  // namespace common
