/*
 * Stands in for the platform layer with one shared record: the platform functions write what was
 * asked of them into it, and the fuzz_platform accessors let a target read it back. Reset starts a
 * fresh record and must run before each input. The console reads directly from the buffer given to
 * Reset, so that buffer has to outlive the run.
 */
#include "fuzz_platform.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/memory.h"
#include "platform/console.h"
#include "platform/save_root.h"
#include "platform/posix/native_path.h"

namespace {

struct State {
  int localHeld = 0;
  int globalHeld = 0;
  std::vector<fuzz_platform::Alert> alerts;
  std::vector<std::string> directories;
  std::string output;
  std::vector<std::string> errors;
  const char* input = nullptr;
  std::size_t inputSize = 0;
  std::size_t inputNext = 0;
};

State state;

// Counts a block only when the allocation succeeded, so a failed request leaves nothing to
// release.
void* Obtain(std::size_t size, int* held) {
  void* block = std::calloc(1, size);
  if (block != nullptr) ++*held;
  return block;
}

// The counter must be the one the block was obtained with, or the local and global counts both go
// wrong.
void Release(void* block, int* held) {
  if (block == nullptr) return;
  --*held;
  std::free(block);
}

}  // namespace

namespace fuzz_platform {

// Zeroes the counters without freeing blocks still held, so leaks have to be checked before the
// next call.
void Reset(const char* input, std::size_t size) {
  state = State();
  state.input = input;
  state.inputSize = size;
}
int LocalBlocksHeld() { return state.localHeld; }
int GlobalBlocksHeld() { return state.globalHeld; }
const std::vector<Alert>& Alerts() { return state.alerts; }
const std::string& ConsoleOutput() { return state.output; }
const std::vector<std::string>& ErrorTexts() { return state.errors; }
const std::vector<std::string>& DirectoryRequests() {
  return state.directories;
}

}  // namespace fuzz_platform

namespace platform {

void* ObtainLocalBlock(std::size_t size) {
  return Obtain(size, &state.localHeld);
}
// Comes back zeroed as well, since both kinds share calloc.
void* ObtainUnclearedLocalBlock(std::size_t size) {
  return Obtain(size, &state.localHeld);
}
void ReleaseLocalBlock(void* block) { Release(block, &state.localHeld); }
void* ObtainGlobalBlock(std::size_t size) {
  return Obtain(size, &state.globalHeld);
}
void ReleaseGlobalBlock(void* block) { Release(block, &state.globalHeld); }

void MakeOutputDirectory(SaveDirectory*, const char* path) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) return;
  // Recorded before the abort and mkdir, so a request is listed even if the directory can't be
  // made or already exists.
  state.directories.push_back(native);
  // A rooted request could only come from a save path the targets never
  // type; stop before it touches the machine's own directories.
  if (native[0] == '/') std::abort();
  mkdir(native, 0777);
}

bool NamesIgnoreCase() { return false; }

bool PathsResolveByWindowsRules() { return false; }

bool IsTerminal(Channel) { return false; }
bool TakesProgress(Channel) { return false; }

void WriteConsoleError(const char* text) { state.errors.push_back(text); }

void ShowAlertBox(const char* text, const char* caption) {
  state.alerts.push_back(fuzz_platform::Alert{text, caption});
}

void WriteConsoleText(const char* text) { state.output += text; }

// As the POSIX console reads a pipe: bytes unchanged, a carriage return
// before a line feed dropped.
int ReadConsoleByte() {
  // The end repeats: each later call returns -1 again.
  if (state.inputNext >= state.inputSize) return -1;
  const int byte = static_cast<unsigned char>(state.input[state.inputNext++]);
  if (byte == '\r' && state.inputNext < state.inputSize &&
      state.input[state.inputNext] == '\n') {
    ++state.inputNext;
    return '\n';
  }
  return byte;
}

}  // namespace platform
