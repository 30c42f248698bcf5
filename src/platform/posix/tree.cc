// The packing calls of the POSIX back end: native paths are the bytes the
// command line and the file system give, taken as UTF-8 where they are
// turned into stored names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace {

// Added to the target's name; mkstemp fills in the X's.
constexpr char TemporarySuffix[] = ".XXXXXX";

std::size_t Utf8SequenceLength(unsigned char first) {
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

FILE* AsFile(NativeFile* file) { return reinterpret_cast<FILE*>(file); }

}  // namespace

char NativeSeparator() { return '/'; }

NativeFile* OpenNativeForReading(const char* nativePath) {
  return reinterpret_cast<NativeFile*>(std::fopen(nativePath, "rb"));
}

std::size_t ReadNative(NativeFile* file, void* buffer, std::size_t count) {
  return std::fread(buffer, 1, count, AsFile(file));
}

std::size_t WriteNative(NativeFile* file, const void* buffer,
                        std::size_t count) {
  return std::fwrite(buffer, 1, count, AsFile(file));
}

bool SeekNative(NativeFile* file, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return fseeko(AsFile(file), static_cast<off_t>(position), SEEK_SET) == 0;
}

bool CloseNative(NativeFile* file) { return std::fclose(AsFile(file)) == 0; }

bool NativeFileSize(const char* nativePath, std::uint64_t* size) {
  struct stat info;
  if (stat(nativePath, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

struct DirectoryListing {
  DIR* dir;
  char path[NativePathLimit];
};

DirectoryListing* OpenDirectoryListing(const char* nativePath) {
  if (std::strlen(nativePath) >= NativePathLimit) return nullptr;
  DIR* dir = opendir(nativePath);
  if (dir == nullptr) return nullptr;
  auto* listing = new DirectoryListing;
  listing->dir = dir;
  std::strcpy(listing->path, nativePath);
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
    char full[2 * NativePathLimit];
    std::snprintf(full, sizeof full, "%s/%s", listing->path, name);
    // Links are followed to files only: a link to a directory could loop.
    struct stat own;
    struct stat target;
    if (lstat(full, &own) != 0 || stat(full, &target) != 0) return true;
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
        posix::Utf8ToCp932(native + i, width, converted);
    if (convertedLength == 0) return 0;
    // Only a character that comes back as itself keeps its name when
    // unpacked: the yen sign, for one, goes to 0x5C, the separator.
    char back[4];
    const std::size_t backLength =
        posix::Cp932ToUtf8(converted, convertedLength, back);
    if (backLength != width || std::memcmp(back, native + i, width) != 0) {
      return 0;
    }
    if (length + convertedLength >= capacity) return 0;
    std::memcpy(out + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  out[length] = 0;
  return length;
}

bool StoredNameToNative(const char* stored, char* native,
                        std::size_t capacity) {
  return posix::MapToNativePath(stored, native, capacity);
}

NativeFile* CreateTemporaryBeside(const char* nativeTarget,
                                  char* temporaryPath, std::size_t capacity) {
  const std::size_t length = std::strlen(nativeTarget);
  if (length + sizeof TemporarySuffix > capacity) return nullptr;
  std::memcpy(temporaryPath, nativeTarget, length);
  std::memcpy(temporaryPath + length, TemporarySuffix, sizeof TemporarySuffix);
  // A file-size limit must show up as a short write, not kill the process.
  static const bool ignoring = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignoring;
  const int fd = mkstemp(temporaryPath);
  if (fd < 0) return nullptr;
  // mkstemp makes the file private; the archive gets what a new file would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temporaryPath);
    return nullptr;
  }
  return reinterpret_cast<NativeFile*>(file);
}

bool MoveIntoPlace(const char* from, const char* to) {
  return std::rename(from, to) == 0;
}

void RemoveNativeFile(const char* nativePath) { unlink(nativePath); }

bool OutputIsTerminal() {
  if (!isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

void WriteErrorText(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace platform
