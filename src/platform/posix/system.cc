// SPDX-License-Identifier: MIT
// Blocks, directories and the alert of the POSIX back end. The tests' fake
// back end replaces this file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/console.h"
#include "platform/save_root.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stream.h"

namespace platform {

// The heap on purpose: clearing a recycled 200000-byte copy buffer costs
// about 4 us in cache, while fresh pages (map, fault, unmap) cost about
// 13 us even for an entry of one page, and far more for a large one.
void* ObtainLocalBlock(std::size_t size) { return std::calloc(1, size); }

void ReleaseLocalBlock(void* block) { std::free(block); }

// Not cleared: the copier clears only what a short read could show.
void* ObtainUnclearedLocalBlock(std::size_t size) { return std::malloc(size); }

void* ObtainGlobalBlock(std::size_t size) { return std::calloc(1, size); }

void* ObtainUnclearedGlobalBlock(std::size_t size) { return std::malloc(size); }

void ReleaseGlobalBlock(void* block) { std::free(block); }

void MakeOutputDirectory(SaveDirectory* save, const char* level) {
  posix::MakeSaveLevel(save, level);
}

bool NamesIgnoreCase() { return false; }

bool PathsResolveByWindowsRules() { return false; }

void ShowAlertBox(const char* text, const char* caption) {
  std::fflush(stdout);
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  std::fflush(stderr);
  // Modal only where someone answers: a run whose answers come from a pipe
  // or a file goes on, terminal attached or not. The wait itself is on the
  // controlling terminal, so it never takes a byte of the answers.
  if (!isatty(STDIN_FILENO)) return;
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  static const char prompt[] = "(press Enter)";
  if (write(terminal, prompt, sizeof prompt - 1) >= 0) {
    char byte = 0;
    while (read(terminal, &byte, 1) == 1 && byte != '\n') {
    }
  }
  close(terminal);
}

}  // namespace platform
