// SPDX-License-Identifier: MIT
#include "support/fake_platform.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/console.h"
#include "platform/save_path.h"
#include "support/real_directory.h"

namespace {

// Stands in for the platform's memory, console and save path calls, keeping everything in one
// State object. Tests set switches, planned failures and console input through the fake functions;
// the platform functions consult these and record what was asked of them, which the tests read
// back afterwards. Text output, alerts and directory requests also go into one shared event list,
// so their order relative to each other can be checked. Nothing here locks, so calls must not
// overlap between threads.
struct State {
  int failLocalAt = 0;
  int failGlobalAt = 0;
  int localRequests = 0;
  int localHeld = 0;
  int globalHeld = 0;
  bool realDirectories = false;
  bool abortOnRooted = false;
  bool namesIgnoreCase = false;
  bool windowsRules = false;
  std::vector<fake::Alert> alerts;
  std::vector<std::string> directories;
  std::vector<std::string> events;
  std::string input;
  std::size_t inputNext = 0;
  std::string output;
  std::string errors;
  bool terminal = false;
};

State state;

// Counts failAt down and fails the request that brings it to zero. With 2, the first request
// leaves 1 and succeeds, the second reaches 0 and returns null, and later ones succeed again, so a
// plan fails one request only. Only blocks really handed out are added to held.
void* Obtain(std::size_t size, int* failAt, int* held) {
  if (*failAt > 0 && --*failAt == 0) return nullptr;
  void* block = std::calloc(1, size);
  if (block != nullptr) ++*held;
  return block;
}

void Release(void* block, int* held) {
  // Null returns before the count is touched, so releasing a failed request does not unbalance it.
  if (block == nullptr) return;
  --*held;
  std::free(block);
}

}  // namespace

namespace fake {

// Blocks still out are forgotten, not freed: releasing one after this would take the held count
// below zero.
void Reset() { state = State(); }
// Switches, planned failures and unread console input stay as they are.
void ClearRecords() {
  state.alerts.clear();
  state.directories.clear();
  state.events.clear();
  state.output.clear();
  state.errors.clear();
}
void FailLocalBlockRequest(int k) { state.failLocalAt = k; }
void FailGlobalBlockRequest(int k) { state.failGlobalAt = k; }
int LocalBlocksHeld() { return state.localHeld; }
int GlobalBlocksHeld() { return state.globalHeld; }
int LocalBlockRequests() { return state.localRequests; }
// This and the other record getters return references into the shared state, so what they show
// changes with later calls; copy it to keep it past a Reset.
const std::vector<Alert>& Alerts() { return state.alerts; }
const std::vector<std::string>& DirectoryRequests() { return state.directories; }
void MakeRealDirectories(bool real) { state.realDirectories = real; }
void AbortOnRootedDirectories(bool abort) { state.abortOnRooted = abort; }
void SetNamesIgnoreCase(bool ignore) { state.namesIgnoreCase = ignore; }
void SetPathsResolveByWindowsRules(bool windows) {
  state.windowsRules = windows;
}
void SetConsoleInput(const std::string& input) {
  state.input = input;
  state.inputNext = 0;
}
const std::string& ConsoleOutput() { return state.output; }
const std::string& ErrorOutput() { return state.errors; }
void SetConsoleIsTerminal(bool terminal) { state.terminal = terminal; }
const std::vector<std::string>& Events() { return state.events; }

}  // namespace fake

namespace platform {

void* ObtainLocalBlock(std::size_t size) {
  // Counted before the attempt, so a request made to fail is included.
  ++state.localRequests;
  return Obtain(size, &state.failLocalAt, &state.localHeld);
}
// Filled with a pattern, not zeros, so that a copy relying on a cleared
// buffer shows it.
void* ObtainUnclearedLocalBlock(std::size_t size) {
  // Goes through the ordinary request, so it counts once and can be the one planned to fail.
  void* block = ObtainLocalBlock(size);
  if (block != nullptr) std::memset(block, 0xA5, size);
  return block;
}
void ReleaseLocalBlock(void* block) { Release(block, &state.localHeld); }
void* ObtainGlobalBlock(std::size_t size) {
  return Obtain(size, &state.failGlobalAt, &state.globalHeld);
}
// A pattern too, as for the local blocks.
void* ObtainUnclearedGlobalBlock(std::size_t size) {
  void* block = ObtainGlobalBlock(size);
  if (block != nullptr) std::memset(block, 0xA5, size);
  return block;
}
void ReleaseGlobalBlock(void* block) { Release(block, &state.globalHeld); }

void MakeOutputDirectory(SaveDirectory*, const char* path) {
  // Recorded before the abort check and whether or not a real directory follows.
  state.directories.push_back(path);
  state.events.push_back(std::string("dir:") + path);
  if (state.abortOnRooted && (path[0] == '\\' || path[0] == '/')) {
    std::abort();
  }
  if (!state.realDirectories) return;
  fake::MakeRealDirectory(path);
}

bool NamesIgnoreCase() { return state.namesIgnoreCase; }

bool PathsResolveByWindowsRules() { return state.windowsRules; }

bool IsTerminal(Channel) { return state.terminal; }
bool TakesProgress(Channel) { return state.terminal; }

void WriteConsoleError(const char* text) {
  state.errors += text;
  state.events.push_back(std::string("err:") + text);
}

void ShowAlertBox(const char* text, const char* caption) {
  state.alerts.push_back(fake::Alert{text, caption});
  state.events.push_back(std::string("alert:") + text);
}

void WriteConsoleText(const char* text) {
  state.output += text;
  state.events.push_back(std::string("out:") + text);
}

// The real console drops a carriage return before a line feed; so does this.
int ReadConsoleByte() {
  // At the end of the input each further call gives -1 again.
  if (state.inputNext >= state.input.size()) return -1;
  // The cast keeps byte 0xFF as 255, distinct from the -1 for the end.
  const int byte = static_cast<unsigned char>(state.input[state.inputNext++]);
  // "a\r\nb" reads as 'a', '\n', 'b'; a carriage return with anything else after it, or at the
  // very end, is returned as it is.
  if (byte == '\r' && state.inputNext < state.input.size() &&
      state.input[state.inputNext] == '\n') {
    ++state.inputNext;
    return '\n';
  }
  return byte;
}

}  // namespace platform
