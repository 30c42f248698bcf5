// SPDX-License-Identifier: MIT
// The packing calls of the POSIX back end: native paths are the bytes the
// command line and the file system give, taken as UTF-8 where they are
// turned into stored names.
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

#include "platform/tree.h"
#include "platform/posix/cp932.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/stream.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace {

// Added to the target's name; mkstemp fills in the X's. IsPackTemporaryName
// knows the form.
constexpr char TemporaryMark[] = ".arcpack-";
constexpr char TemporarySuffix[] = ".arcpack-XXXXXX";
constexpr std::size_t TemporaryLetters = 6;

std::size_t Utf8SequenceLength(unsigned char first) {
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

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

char NativeSeparator() { return '/'; }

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

struct DirectoryListing {
  DIR* dir;
};

DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error) {
  *error = 0;
  if (std::strlen(nativePath) >= NativePathLimit) {
    *error = ENAMETOOLONG;
    return nullptr;
  }
  DIR* dir = opendir(nativePath);
  if (dir == nullptr) {
    *error = errno;
    return nullptr;
  }
  auto* listing = new (std::nothrow) DirectoryListing;
  if (listing == nullptr) {
    closedir(dir);
    *error = ENOMEM;
    return nullptr;
  }
  listing->dir = dir;
  return listing;
}

bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item) {
  while (dirent* entry = readdir(listing->dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::strncpy(item->name, name, NativePathLimit - 1);
    item->name[NativePathLimit - 1] = 0;
    item->kind = ItemKind::Other;
    item->size = 0;
    item->error = 0;
    item->link = true;
    item->identified = false;
    // Links are followed to files only: a link to a directory could loop.
    // Asked beside the listing, the path's levels are not looked up again.
    const int directory = dirfd(listing->dir);
    struct stat own;
    struct stat target;
    if (fstatat(directory, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
      item->error = errno;
      return true;
    }
    item->link = S_ISLNK(own.st_mode);
    if (!item->link) {
      target = own;
    } else if (fstatat(directory, name, &target, 0) != 0) {
      item->error = errno;
      return true;
    }
    item->identified = true;
    item->identity.device = static_cast<std::uint64_t>(target.st_dev);
    item->identity.file = static_cast<std::uint64_t>(target.st_ino);
    if (S_ISREG(target.st_mode)) {
      item->kind = ItemKind::File;
      item->size = static_cast<std::uint64_t>(target.st_size);
    } else if (S_ISDIR(target.st_mode) && S_ISDIR(own.st_mode)) {
      item->kind = ItemKind::Directory;
    }
    return true;
  }
  return false;
}

void CloseDirectoryListing(DirectoryListing* listing) {
  closedir(listing->dir);
  delete listing;
}

bool LinkLeadsOutside(const char* root, const char* nativePath) {
  struct stat own;
  if (lstat(nativePath, &own) != 0 || !S_ISLNK(own.st_mode)) return false;
  char* rootReal = realpath(root, nullptr);
  char* fileReal = realpath(nativePath, nullptr);
  bool outside = false;
  if (rootReal != nullptr && fileReal != nullptr) {
    const std::size_t length = std::strlen(rootReal);
    // The root "/" holds every path.
    outside = !(length == 1 ||
                (std::strncmp(fileReal, rootReal, length) == 0 &&
                 fileReal[length] == '/'));
  }
  std::free(rootReal);
  std::free(fileReal);
  return outside;
}

namespace {

// One character's code page 932 form, or 0 when it has none that comes
// back as itself: only such a character keeps its name when unpacked (the
// yen sign, for one, goes to 0x5C, the separator).
std::size_t CharacterToStored(const char* character, std::size_t width,
                              char* converted) {
  const std::size_t convertedLength =
      posix::Utf8ToCp932(character, width, converted);
  if (convertedLength == 0) return 0;
  char back[4];
  const std::size_t backLength =
      posix::Cp932ToUtf8(converted, convertedLength, back);
  if (backLength != width || std::memcmp(back, character, width) != 0) {
    return 0;
  }
  return convertedLength;
}

// The answers for one-byte characters, asked of the converter once each:
// most names are made of them, and two conversions a character cost more
// than the rest of the walk.
struct OneByteForm {
  bool known;
  std::size_t length;
  char converted[2];
};
OneByteForm oneByteForms[0x80];

std::size_t OneByteToStored(unsigned char byte, char* converted) {
  OneByteForm& form = oneByteForms[byte];
  if (!form.known) {
    const char character = static_cast<char>(byte);
    form.length = CharacterToStored(&character, 1, form.converted);
    form.known = true;
  }
  std::memcpy(converted, form.converted, sizeof form.converted);
  return form.length;
}

}  // namespace

std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; native[i] != 0;) {
    const std::size_t width =
        Utf8SequenceLength(static_cast<unsigned char>(native[i]));
    if (width == 0) return 0;
    for (std::size_t k = 1; k < width; ++k) {
      if ((static_cast<unsigned char>(native[i + k]) & 0xC0) != 0x80) return 0;
    }
    char converted[2];
    const std::size_t convertedLength =
        width == 1
            ? OneByteToStored(static_cast<unsigned char>(native[i]), converted)
            : CharacterToStored(native + i, width, converted);
    if (convertedLength == 0) return 0;
    if (length + convertedLength >= capacity) return 0;
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
  return length;
}

// As names on disk: UTF-8 whatever the locale.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity) {
  if (pattern[0] == 0) {
    if (capacity == 0) return false;
    out[0] = 0;
    return true;
  }
  return NativeNameToStored(pattern, out, capacity) != 0;
}

bool StoredNameToNative(const char* stored, char* native,
                        std::size_t capacity) {
  return posix::MapToNativePath(stored, native, capacity);
}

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
void StartFlushToDisk(Stream* stream, std::uint64_t offset,
                      std::uint64_t length) {
  sync_file_range(posix::DescriptorOf(stream), static_cast<off_t>(offset),
                  static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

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

PathKind NativeFileKind(const char* nativePath, int* error) {
  struct stat info;
  if (stat(nativePath, &info) != 0) {
    *error = errno;
    return PathKind::Missing;
  }
  if (S_ISREG(info.st_mode)) return PathKind::Regular;
  return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
}

void WriteErrorText(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width = posix::Cp932CharacterWidth(stored + i);
    char converted[4];
    const std::size_t convertedLength =
        posix::Cp932ToUtf8(stored + i, width, converted);
    if (convertedLength == 0 || length + convertedLength >= capacity) {
      return false;
    }
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
  return true;
}

std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out) {
  return posix::Cp932ToUtf8(character, width, out);
}

// Unpacking makes UTF-8 names whatever the locale, so listings and
// messages show the same bytes.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (std::size_t i = 0; stored[i] != 0;) {
    const std::size_t width = posix::Cp932CharacterWidth(stored + i);
    char converted[4];
    std::size_t convertedLength =
        posix::Cp932ToUtf8(stored + i, width, converted);
    if (convertedLength == 0) {
      converted[0] = '?';
      convertedLength = 1;
    }
    if (length + convertedLength >= capacity) break;
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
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

bool DisplayShowsOnlyAscii() {
  // The program sets the locale as it starts; setting it here, at the first
  // name shown, would change how everything after it behaves.
  static const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return !utf8;
}

bool IsDisplayLeadByte(unsigned char) { return false; }

}  // namespace platform
