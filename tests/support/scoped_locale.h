// SPDX-License-Identifier: MIT
// Sets LC_ALL for the length of a scope, so that a child run meanwhile
// takes that locale whatever the runner's.
#pragma once

#include <cstdlib>
#include <string>

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) {
    const char* old = std::getenv("LC_ALL");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("LC_ALL", locale, 1);
  }
  ~ScopedLocale() {
    if (had_) {
      setenv("LC_ALL", old_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};
