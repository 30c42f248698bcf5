// SPDX-License-Identifier: MIT
// A progress bar on standard error for work that takes a while: bytes and
// entries done. It shows only on a terminal and only once the work has
// gone on for about a second, and is gone again when the work ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace common {

/// The clock a bar goes by and the terminal it draws on.
struct ProgressTerminal {
  std::chrono::steady_clock::time_point (*now)();
  void (*write)(const char* text);
};

/// The steady clock and standard error, which the programs' bars use.
ProgressTerminal SystemProgressTerminal();

class ProgressBar {
 public:
  /// With `enabled` false nothing is ever shown.
  ProgressBar(bool enabled, std::uint64_t totalBytes, int totalEntries,
              ProgressTerminal terminal = SystemProgressTerminal());
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  /// Counts bytes done; redraws now and then.
  void AddBytes(std::uint64_t bytes);
  /// Counts one entry done; redraws now and then.
  void AddEntry();
  /// Takes the bar off the terminal, before any other line is written; the
  /// next redraw brings it back.
  void Hide();

 private:
  void Tick();
  void Draw();

  using Clock = std::chrono::steady_clock;
  ProgressTerminal terminal_;
  bool enabled_;
  std::uint64_t totalBytes_;
  int totalEntries_;
  std::uint64_t bytes_ = 0;
  int entries_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  std::size_t shownLength_ = 0;  // what is on the terminal now
};

}  // namespace common
