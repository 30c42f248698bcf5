// SPDX-License-Identifier: MIT
#include "support/temp_dir.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Makes, inspects and removes files and directories through POSIX calls; the existence and
// directory checks use lstat, so a link is judged as itself and not as its target.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") +
                        "/" + prefix + "XXXXXX";
  // mkdtemp writes the unique tail over the six X in place, so `pattern` holds the real name
  // afterwards.
  if (mkdtemp(&pattern[0]) == nullptr) std::abort();
  path_ = pattern;
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH visits contents before their directory, which must be empty to go; FTW_PHYS keeps
  // the walk from following links out of the tree.
  nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool SetFileLength(const std::string& path, long long length) {
  // truncate does not create a missing file, and any added length reads as zeros.
  return truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}
