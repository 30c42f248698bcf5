// SPDX-License-Identifier: MIT
// The standard streams of the POSIX back end that the runtime's stdio does
// not give (src/platform/output_stdio.cc has the rest).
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

#include "platform/standard_streams.h"
#include "platform/posix/stream.h"

namespace platform {

Stream* OpenStandardOutputBytes(int* error) {
  std::fflush(stdout);
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  Stream* stream = posix::WrapDescriptor(fd, true);
  if (stream == nullptr) *error = ENOMEM;
  return stream;
}

bool IdentifyStandardOutput(FileIdentity* identity) {
  struct stat info;
  if (fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  identity->device = static_cast<std::uint64_t>(info.st_dev);
  identity->file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

bool SpoolStandardInput(char* path, std::size_t capacity, int* error) {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || directory[0] == 0) directory = "/tmp";
  char name[NativePathLimit];
  const int written = std::snprintf(name, sizeof name,
                                    "%s/arcpack-input.XXXXXX", directory);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof name) {
    *error = ENAMETOOLONG;
    return false;
  }
  const int fd = mkstemp(name);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  // Gone from the directory at once: only this process's descriptor holds
  // it, and no signal can leave it behind.
  unlink(name);
  static char buffer[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = errno;
      close(fd);
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(fd, buffer + done,
                                static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        *error = errno;
        close(fd);
        return false;
      }
      done += put;
    }
  }
  // Opened again by this name, through the descriptor, which stays open
  // for the whole run.
  const int shown = std::snprintf(path, capacity, "/dev/fd/%d", fd);
  if (shown < 0 || static_cast<std::size_t>(shown) >= capacity) {
    *error = ENAMETOOLONG;
    close(fd);
    return false;
  }
  return true;
}

}  // namespace platform
