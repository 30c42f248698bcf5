// SPDX-License-Identifier: MIT
// Replacing a target in the POSIX back end: links followed as the system
// would, mkstemp beside the target, fsync and rename.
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

#include "platform/replace_target.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/stream.h"

namespace platform {

namespace {

// Added to the target's name; mkstemp fills in the X's. IsPackTemporaryName
// knows the form.
constexpr char TemporaryMark[] = ".arcpack-";
constexpr char TemporarySuffix[] = ".arcpack-XXXXXX";
constexpr std::size_t TemporaryLetters = 6;

void ForgetTemporary(const char* path) {
  if (std::strcmp(path, posix::PendingTemporaryPath()) == 0) {
    posix::SetTemporaryPending(false);
  }
}

// The directory part of `path`, "." when it has none.
void DirectoryOf(const char* path, char* directory, std::size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::snprintf(directory, capacity, ".");
  } else if (slash == path) {
    std::snprintf(directory, capacity, "/");
  } else {
    std::snprintf(directory, capacity, "%.*s", static_cast<int>(slash - path),
                  path);
  }
}

}  // namespace

// The path the links of `nativeTarget` lead to, hop by hop.
bool FollowLinks(const char* nativeTarget, char* resolved,
                 std::size_t capacity) {
  if (std::strlen(nativeTarget) >= capacity) return false;
  std::strcpy(resolved, nativeTarget);
  // As many links as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(resolved, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char link[NativePathLimit];
    const ssize_t length = readlink(resolved, link, sizeof link - 1);
    if (length < 0) return true;
    link[length] = 0;
    char next[2 * NativePathLimit];
    if (link[0] == '/') {
      std::snprintf(next, sizeof next, "%s", link);
    } else {
      char directory[NativePathLimit];
      DirectoryOf(resolved, directory, sizeof directory);
      std::snprintf(next, sizeof next, "%s/%s", directory, link);
    }
    if (std::strlen(next) >= capacity) return false;
    std::strcpy(resolved, next);
  }
  return true;
}

bool SameIdentity(const struct stat& info, const FileIdentity& identity) {
  return static_cast<std::uint64_t>(info.st_dev) == identity.device &&
         static_cast<std::uint64_t>(info.st_ino) == identity.file;
}

TargetState ResolveTarget(const char* nativeTarget, char* resolved,
                          std::size_t capacity, FileIdentity* identity,
                          int* error) {
  *error = 0;
  struct stat own;
  if (lstat(nativeTarget, &own) != 0) {
    if (std::strlen(nativeTarget) >= capacity) return TargetState::TooLong;
    std::strcpy(resolved, nativeTarget);
    return TargetState::New;
  }
  if (!S_ISLNK(own.st_mode) && !S_ISREG(own.st_mode)) {
    return TargetState::NotRegular;
  }
  // The system follows the links as it would for this caller: a link it
  // protects (one of another user's in a sticky directory) is not opened.
  // O_PATH opens without touching what is there, a device included.
#ifdef O_PATH
  int fd = open(nativeTarget, O_PATH | O_CLOEXEC);
#else
  int fd = open(nativeTarget, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
  TargetState found = TargetState::Existing;
  if (fd < 0 && errno == ENOENT && S_ISLNK(own.st_mode)) {
    // A link to a file not made yet: made through the link, as writing to
    // it would, for the rename to have a file to replace.
    fd = open(nativeTarget, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY |
                                O_CLOEXEC, 0666);
    found = TargetState::Created;
  }
  if (fd < 0) {
    *error = errno;
    return TargetState::NotFollowed;
  }
  struct stat opened;
  const bool known = fstat(fd, &opened) == 0;
  close(fd);
  if (!known) {
    *error = errno;
    return TargetState::NotFollowed;
  }
  if (!S_ISREG(opened.st_mode)) return TargetState::NotRegular;
  identity->device = static_cast<std::uint64_t>(opened.st_dev);
  identity->file = static_cast<std::uint64_t>(opened.st_ino);
  if (!FollowLinks(nativeTarget, resolved, capacity)) {
    return TargetState::TooLong;
  }
  // The file to be replaced must be the one the system opened.
  struct stat there;
  if (lstat(resolved, &there) != 0 || !S_ISREG(there.st_mode) ||
      !SameIdentity(there, *identity)) {
    return TargetState::NotFollowed;
  }
  return found;
}

bool IsPackTemporaryName(const char* name) {
  const char* mark = std::strstr(name, TemporaryMark);
  while (mark != nullptr) {
    const char* letters = mark + sizeof TemporaryMark - 1;
    if (std::strlen(letters) == TemporaryLetters) return true;
    mark = std::strstr(mark + 1, TemporaryMark);
  }
  return false;
}

Stream* CreateTemporaryBeside(const char* nativeTarget, char* temporaryPath,
                              std::size_t capacity, int* error) {
  *error = 0;
  const std::size_t length = std::strlen(nativeTarget);
  if (length + sizeof TemporarySuffix > capacity ||
      length + sizeof TemporarySuffix > posix::PendingPathCapacity) {
    *error = ENAMETOOLONG;
    return nullptr;
  }
  std::memcpy(temporaryPath, nativeTarget, length);
  std::memcpy(temporaryPath + length, TemporarySuffix, sizeof TemporarySuffix);
  // A file-size limit must show up as a short write, not kill the process.
  static const bool ignoring = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignoring;
  char* pendingTemporary = posix::PendingTemporaryPath();
  std::memcpy(pendingTemporary, temporaryPath, length + sizeof TemporarySuffix);
  // Pending before the file exists, and no signal taken inside mkstemp: it
  // writes each name it tries in place, and one that is taken is another's.
  posix::Creating creating;
  posix::BeginCreating(&creating);
  posix::SetTemporaryPending(true);
  const int fd = mkstemp(pendingTemporary);
  if (fd < 0) posix::SetTemporaryPending(false);
  const int made = errno;
  posix::EndCreating(&creating);
  if (fd < 0) {
    *error = made;
    return nullptr;
  }
  std::memcpy(temporaryPath, pendingTemporary,
              length + sizeof TemporarySuffix);
  // mkstemp makes the file private; the archive keeps the bits of the one
  // it replaces, or gets what a new file would.
  struct stat target;
  if (stat(nativeTarget, &target) == 0) {
    fchmod(fd, target.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  Stream* stream = posix::WrapDescriptor(fd, true);
  if (stream == nullptr) {
    *error = ENOMEM;
    RemoveNativeFile(temporaryPath);
  }
  return stream;
}

bool FlushToDisk(Stream* stream, int* error) {
  if (fsync(posix::DescriptorOf(stream)) == 0) return true;
  *error = errno;
  return false;
}

// The disk then works while the copy goes on; a system that refuses it
// loses nothing but the overlap.
#ifdef HAVE_SYNC_FILE_RANGE
void StartFlushToDisk(Stream* stream, std::uint64_t offset,
                      std::uint64_t length) {
  sync_file_range(posix::DescriptorOf(stream), static_cast<off_t>(offset),
                  static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}
#else
void StartFlushToDisk(Stream*, std::uint64_t, std::uint64_t) {}
#endif

bool MoveIntoPlace(const char* from, const char* to,
                   const FileIdentity* replacing, int* error) {
  *error = 0;
  // What was checked is what goes: a file put there meanwhile stays.
  struct stat there;
  if (replacing != nullptr &&
      (lstat(to, &there) != 0 || !SameIdentity(there, *replacing))) {
    return false;
  }
  if (std::rename(from, to) != 0) {
    *error = errno;
    return false;
  }
  ForgetTemporary(from);
  // The rename is only safe from a power loss once the directory is.
  char directory[NativePathLimit];
  DirectoryOf(to, directory, sizeof directory);
  const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

void RemoveNativeFile(const char* nativePath) {
  unlink(nativePath);
  ForgetTemporary(nativePath);
}

}  // namespace platform
