// SPDX-License-Identifier: MIT
// Native files of the POSIX back end.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/native_files.h"
#include "platform/posix/stream.h"

namespace platform {

bool NativeFileSize(const char* nativePath, std::uint64_t* size, int* error) {
  struct stat info;
  *error = 0;
  if (stat(nativePath, &info) != 0) {
    *error = errno;
    return false;
  }
  if (!S_ISREG(info.st_mode)) return false;
  *size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

// The directory of the last file read, open: the packer reads a
// directory's files one after another, and a name looked up beside it
// skips the levels above.
struct WholeFileReader {
  int directory;
  char directoryPath[NativePathLimit];
};

WholeFileReader* StartWholeFileReads() {
  auto* reader = new (std::nothrow) WholeFileReader;
  if (reader != nullptr) reader->directory = -1;
  return reader;
}

void EndWholeFileReads(WholeFileReader* reader) {
  if (reader == nullptr) return;
  if (reader->directory >= 0) close(reader->directory);
  delete reader;
}

namespace {

int OpenBesideLast(WholeFileReader* reader, const char* nativePath) {
  constexpr int Flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  const char* slash = std::strrchr(nativePath, '/');
  if (reader == nullptr || slash == nullptr) return open(nativePath, Flags);
  const auto length = static_cast<std::size_t>(slash - nativePath);
  if (length == 0 || length >= sizeof reader->directoryPath) {
    return open(nativePath, Flags);
  }
  if (reader->directory < 0 ||
      std::strncmp(reader->directoryPath, nativePath, length) != 0 ||
      reader->directoryPath[length] != 0) {
    if (reader->directory >= 0) close(reader->directory);
    std::memcpy(reader->directoryPath, nativePath, length);
    reader->directoryPath[length] = 0;
    reader->directory =
        open(reader->directoryPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  const int descriptor =
      reader->directory < 0 ? -1 : openat(reader->directory, slash + 1, Flags);
  return descriptor >= 0 ? descriptor : open(nativePath, Flags);
}

}  // namespace

// One read, asking for a byte more than the file should hold: a regular
// file's read falls short only at its end, so no second read is needed to
// see it. A shorter read of anything else counts as another size.
WholeRead ReadWholeFile(WholeFileReader* reader, const char* nativePath,
                        unsigned char* buffer, std::size_t size, int* error) {
  *error = 0;
  const int descriptor = OpenBesideLast(reader, nativePath);
  if (descriptor < 0) {
    *error = errno;
    return WholeRead::NotOpened;
  }
  ssize_t got = 0;
  do {
    got = read(descriptor, buffer, size + 1);
  } while (got < 0 && errno == EINTR);
  if (got < 0) *error = errno;
  close(descriptor);
  if (got < 0) return WholeRead::NotOpened;
  return static_cast<std::size_t>(got) == size ? WholeRead::Read
                                               : WholeRead::OtherSize;
}

bool IdentifyFile(const char* nativePath, FileIdentity* identity) {
  struct stat info;
  if (stat(nativePath, &info) != 0) return false;
  identity->device = static_cast<std::uint64_t>(info.st_dev);
  identity->file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

PathKind NativeFileKind(const char* nativePath, int* error) {
  struct stat info;
  if (stat(nativePath, &info) != 0) {
    *error = errno;
    return PathKind::Missing;
  }
  if (S_ISREG(info.st_mode)) return PathKind::Regular;
  return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
}

namespace {

bool IsDirectoryPath(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MakeNativeDirectoryTree(const char* nativePath, int* error) {
  std::string level(nativePath);
  const std::size_t end = level.size();
  // Levels that exist already, the root among them, fail with EEXIST; the
  // first other failure is the one worth telling.
  int firstError = 0;
  for (std::size_t at = 1; at <= end; ++at) {
    if ((at != end && level[at] != '/') || level[at - 1] == '/') continue;
    const char kept = level[at];
    level[at] = 0;
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST &&
        firstError == 0) {
      firstError = errno;
    }
    level[at] = kept;
  }
  if (level.empty() || IsDirectoryPath(level.c_str())) return true;
  *error = firstError != 0 ? firstError : ENOTDIR;
  return false;
}

}  // namespace platform
