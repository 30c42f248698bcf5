// SPDX-License-Identifier: MIT
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>

namespace {

// Walks a tree depth first into names relative to its root, and reads whole files; TreeNames sorts
// what Collect gathered and ListTree joins it into lines.
void Collect(const std::string& root, const std::string& relative,
             std::vector<std::string>* names) {
  const std::string directory = relative.empty() ? root : root + "/" + relative;
  for (const std::string& name : DirectoryNames(directory)) {
    const std::string child = relative.empty() ? name : relative + "/" + name;
    if (IsDirectory(root + "/" + child)) {
      names->push_back(child + "/");
      Collect(root, child, names);
    } else {
      names->push_back(child);
    }
  }
}

}  // namespace

TempDir::~TempDir() { RemoveTree(path_); }

std::string TempDir::Join(const std::string& relative) const {
  return path_ + "/" + relative;
}

std::string ReadWholeFile(const std::string& path, bool* found) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  // Set before the early return, so an empty file and one that cannot be opened can be told apart.
  if (found != nullptr) *found = file != nullptr;
  if (file == nullptr) return bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

std::vector<std::string> TreeNames(const std::string& root) {
  std::vector<std::string> names;
  Collect(root, "", &names);
  // The walk's order is not plain byte order: it gives "a/", "a/x", "a.txt", but '.' sorts before
  // '/', so "a.txt" comes first here.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ListTree(const std::string& root) {
  std::string listing;
  for (const std::string& name : TreeNames(root)) listing += name + "\n";
  return listing;
}
