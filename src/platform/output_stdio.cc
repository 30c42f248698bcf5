// SPDX-License-Identifier: MIT
// Standard output of the packer's modes and standard error of both tools,
// by the C runtime's own streams on every system: a failed write to
// standard output is kept and told once, at the end of the run.
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/standard_streams.h"

namespace platform {
namespace {

// The first failed write to standard output, from whichever thread wrote.
std::atomic<int> outputError{0};

void Keep(int error) {
  int none = 0;
  outputError.compare_exchange_strong(none, error);
}

void NoteOutputResult(bool written) {
  if (!written) Keep(errno != 0 ? errno : EIO);
}

}  // namespace

void WriteOutputText(const char* text) {
  const bool written = std::fputs(text, stdout) != EOF;
  NoteOutputResult(std::fflush(stdout) == 0 && written);
}

void RecordOutputFailure(int error) {
  Keep(error != 0 ? error : EIO);
}

void WriteOutputBytes(const void* bytes, std::size_t count) {
  NoteOutputResult(std::fwrite(bytes, 1, count, stdout) == count);
}

// Standard output first, so that a combined log keeps the order of events.
void WriteErrorText(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

bool FinishStandardOutput(int* error) {
  NoteOutputResult(std::fflush(stdout) == 0 && std::ferror(stdout) == 0);
  *error = outputError.load();
  return *error == 0;
}

}  // namespace platform
