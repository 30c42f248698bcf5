// A fresh, empty directory per test, removed with everything in it.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + relative
  std::string Join(const std::string& relative) const;

 private:
  std::string path_;
};

/// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool PathExists(const std::string& path);
/// Sets the length of an existing file, sparse where the system can.
bool SetFileLength(const std::string& path, long long length);
/// Makes one directory; false when it could not be made.
bool MakeDir(const std::string& path);
bool IsDirectory(const std::string& path);
/// Every file and directory below `root`, relative to it, sorted; directories
/// end in '/'.
std::string ListTree(const std::string& root);
