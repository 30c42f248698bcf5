// SPDX-License-Identifier: MIT
#include "sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace sandbox {
namespace {

// A path of up to 126 characters can climb at most 42 levels ("..\" each).
constexpr int GuardLevels = 48;
constexpr const char* GuardName = "g";
constexpr const char* PrivateName = "run";

TempDir* top = nullptr;            // the fresh temporary directory
// Outermost first, 49 paths in all. NothingOutside relies on this order to know which child each
// level should hold.
std::vector<std::string> levels;   // top, then each guard level below it
std::string privatePath;
std::vector<std::string> rootAtStart;
int outsideDirectory = -1;  // the working directory Enter found

void RemoveAll() {
  delete top;
  top = nullptr;
}

}  // namespace

void Enter() {
  // An empty path marks the first call. Later calls reuse the same tree and only change into it
  // again.
  if (privatePath.empty()) {
    top = new TempDir("arcunpack-fuzz-");
    // Handlers run on a normal exit but not after std::abort, so an aborted run leaves its tree on
    // disk.
    std::atexit(RemoveAll);
    std::string level = top->path();
    levels.push_back(level);
    for (int i = 0; i < GuardLevels; ++i) {
      level += std::string("/") + GuardName;
      if (mkdir(level.c_str(), 0700) != 0) std::abort();
      levels.push_back(level);
    }
    privatePath = level + "/" + PrivateName;
    if (mkdir(privatePath.c_str(), 0700) != 0) std::abort();
    rootAtStart = DirectoryNames("/");
  }
  if (outsideDirectory < 0) {
    // Opened before the chdir below and kept for the life of the process, so each Leave returns to
    // the directory of the first Enter.
    outsideDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (outsideDirectory < 0) std::abort();
  }
  if (chdir(privatePath.c_str()) != 0) std::abort();
}

void Leave() {
  // Does nothing when Enter has not yet stored a descriptor.
  if (outsideDirectory >= 0 && fchdir(outsideDirectory) != 0) std::abort();
}

void Clear() {
  // The directory itself stays, since it may be the working directory.
  for (const std::string& name : DirectoryNames(privatePath)) {
    RemoveTree(privatePath + "/" + name);
  }
}

std::vector<std::string> List() { return TreeNames(privatePath); }

bool NothingOutside() {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::vector<std::string> names = DirectoryNames(levels[i]);
    // Levels 0 to 47 may hold only "g", and level 48 only "run". A missing name fails the test
    // just as an extra one does.
    const char* expected = i + 1 < levels.size() ? GuardName : PrivateName;
    if (names.size() != 1 || names[0] != expected) return false;
  }
  return DirectoryNames("/") == rootAtStart;
}

bool WriteFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
  // A relative name resolves against the working directory, so Enter has to come first.
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  // fclose comes first in the condition so that the file is closed even after a short write. It
  // also flushes buffered bytes, so its failure counts as a failed write.
  return std::fclose(file) == 0 && written;
}

void ResetPlatform(const std::string& console) {
  fake::Reset();
  fake::SetConsoleInput(console);
  fake::MakeRealDirectories(true);
  fake::AbortOnRootedDirectories(true);
}

}  // namespace sandbox
