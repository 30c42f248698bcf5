// SPDX-License-Identifier: MIT
// A fresh, empty directory per test, removed with everything in it, and the
// file helpers the tests and the fuzz targets share.
#pragma once

#include <string>
#include <vector>

class TempDir {
 public:
  /// Makes a directory named `prefix` and a unique tail in the system's
  /// temporary directory; aborts when it cannot.
  explicit TempDir(const std::string& prefix = "arcunpack-test-");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + relative
  std::string Join(const std::string& relative) const;

 private:
  std::string path_;
};

/// The whole file as bytes; empty when it cannot be read, and then `found`,
/// when given, is false.
std::string ReadWholeFile(const std::string& path, bool* found = nullptr);
bool PathExists(const std::string& path);
/// Sets the length of an existing file, sparse where the system can.
bool SetFileLength(const std::string& path, long long length);
/// Makes one directory; false when it could not be made.
bool MakeDir(const std::string& path);
bool IsDirectory(const std::string& path);
/// Removes `path` and, if it is a directory, everything in it.
void RemoveTree(const std::string& path);
/// The names in one directory but "." and "..", sorted; empty when it
/// cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory);
/// Every file and directory below `root`, relative to it, sorted;
/// directories end in '/'.
std::vector<std::string> TreeNames(const std::string& root);
/// TreeNames, a line each.
std::string ListTree(const std::string& root);

/// ListTree with each file's bytes after its name: "name = bytes".
inline std::string ListTreeWithContents(const std::string& root) {
  const std::string listing = ListTree(root);
  std::string all;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = listing.find('\n', start);
    const std::string name = listing.substr(start, end - start);
    all += name;
    if (name.back() != '/') all += " = " + ReadWholeFile(root + "/" + name);
    all += "\n";
    start = end + 1;
  }
  return all;
}
