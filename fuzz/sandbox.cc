#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sandbox {
namespace {

// A path of up to 126 characters can climb at most 42 levels ("..\" each).
constexpr int GuardLevels = 48;
constexpr const char* GuardName = "g";
constexpr const char* PrivateName = "run";

std::string top;                   // the fresh temporary directory
std::vector<std::string> levels;   // top, then each guard level below it
std::string privatePath;
std::vector<std::string> rootAtStart;
int outsideDirectory = -1;  // the working directory Enter found

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

void RemoveTree(const std::string& path) {
  nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void Collect(const std::string& relative, std::vector<std::string>* out) {
  for (const std::string& name :
       Names(relative.empty() ? privatePath : privatePath + "/" + relative)) {
    const std::string child = relative.empty() ? name : relative + "/" + name;
    struct stat info;
    if (lstat((privatePath + "/" + child).c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode)) {
      out->push_back(child + "/");
      Collect(child, out);
    } else {
      out->push_back(child);
    }
  }
}

void RemoveAll() {
  if (!top.empty()) RemoveTree(top);
}

}  // namespace

void Enter() {
  if (privatePath.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base ? base : "/tmp") +
        "/arcunpack-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    top = pattern;
    std::atexit(RemoveAll);
    std::string level = top;
    levels.push_back(level);
    for (int i = 0; i < GuardLevels; ++i) {
      level += std::string("/") + GuardName;
      if (mkdir(level.c_str(), 0700) != 0) std::abort();
      levels.push_back(level);
    }
    privatePath = level + "/" + PrivateName;
    if (mkdir(privatePath.c_str(), 0700) != 0) std::abort();
    rootAtStart = Names("/");
  }
  if (outsideDirectory < 0) {
    outsideDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (outsideDirectory < 0) std::abort();
  }
  if (chdir(privatePath.c_str()) != 0) std::abort();
}

void Leave() {
  if (outsideDirectory >= 0 && fchdir(outsideDirectory) != 0) std::abort();
}

void Clear() {
  for (const std::string& name : Names(privatePath)) {
    RemoveTree(privatePath + "/" + name);
  }
}

std::vector<std::string> List() {
  std::vector<std::string> names;
  Collect("", &names);
  return names;
}

bool NothingOutside() {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::vector<std::string> names = Names(levels[i]);
    const char* expected = i + 1 < levels.size() ? GuardName : PrivateName;
    if (names.size() != 1 || names[0] != expected) return false;
  }
  return Names("/") == rootAtStart;
}

bool WriteFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

std::string ReadFile(const char* name, bool* found) {
  std::string bytes;
  FILE* file = std::fopen(name, "rb");
  *found = file != nullptr;
  if (file == nullptr) return bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace sandbox
