// The packing calls of the Win32 back end. Native paths are ANSI code page
// strings, the same bytes the archive stores, so names cross unchanged.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/tree.h"

namespace platform {
namespace {

// Tries for a temporary name beside the target before giving up.
constexpr int TemporaryAttempts = 100;

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Streams are the runtime's FILEs in this back end (files_win32.cc).
FILE* AsFile(Stream* stream) { return reinterpret_cast<FILE*>(stream); }

}  // namespace

char NativeSeparator() { return '\\'; }

bool NativeFileSize(const char* nativePath, std::uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(nativePath, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  *size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return true;
}

// Nothing to keep between files: each is opened by its whole path.
struct WholeFileReader {};

WholeFileReader* StartWholeFileReads() {
  return new (std::nothrow) WholeFileReader;
}

void EndWholeFileReads(WholeFileReader* reader) { delete reader; }

WholeRead ReadWholeFile(WholeFileReader*, const char* nativePath,
                        unsigned char* buffer, std::size_t size) {
  Stream* file = OpenNativeBytesForReading(nativePath);
  if (file == nullptr) return WholeRead::NotOpened;
  const std::size_t got = ReadBytes(file, buffer, size + 1);
  CloseStream(file);
  return got == size ? WholeRead::Read : WholeRead::OtherSize;
}

bool IdentifyFile(const char* nativePath, FileIdentity* identity) {
  // No access asked: only the file's identity is read.
  const HANDLE handle =
      CreateFileA(nativePath, 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != FALSE;
  CloseHandle(handle);
  if (!known) return false;
  identity->device = information.dwVolumeSerialNumber;
  identity->file = (std::uint64_t{information.nFileIndexHigh} << 32) |
                   information.nFileIndexLow;
  return true;
}

struct DirectoryListing {
  HANDLE find;
  WIN32_FIND_DATAA data;
  bool pending;  // data holds an item not yet handed out
};

DirectoryListing* OpenDirectoryListing(const char* nativePath) {
  char pattern[NativePathLimit + 2];
  const int written =
      std::snprintf(pattern, sizeof pattern, "%s\\*", nativePath);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof pattern) {
    return nullptr;
  }
  auto* listing = new (std::nothrow) DirectoryListing;
  if (listing == nullptr) return nullptr;
  listing->find = FindFirstFileA(pattern, &listing->data);
  if (listing->find == INVALID_HANDLE_VALUE) {
    delete listing;
    return nullptr;
  }
  listing->pending = true;
  return listing;
}

bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item) {
  for (;;) {
    if (!listing->pending && !FindNextFileA(listing->find, &listing->data)) {
      return false;
    }
    listing->pending = false;
    const WIN32_FIND_DATAA& data = listing->data;
    if (IsDotName(data.cFileName)) continue;
    std::strncpy(item->name, data.cFileName, NativePathLimit - 1);
    item->name[NativePathLimit - 1] = 0;
    item->size = 0;
    const DWORD attributes = data.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A junction or a directory link could loop.
      item->kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                       ? ItemKind::Other
                       : ItemKind::Directory;
    } else {
      item->kind = ItemKind::File;
      item->size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    }
    return true;
  }
}

void CloseDirectoryListing(DirectoryListing* listing) {
  FindClose(listing->find);
  delete listing;
}

std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity) {
  // The system puts '?' where a character has no ANSI form; no real file
  // name holds one.
  if (std::strchr(native, '?') != nullptr) return 0;
  const std::size_t length = std::strlen(native);
  if (length >= capacity) return 0;
  std::memcpy(out, native, length + 1);
  return length;
}

bool StoredNameToNative(const char* stored, char* native,
                        std::size_t capacity) {
  std::size_t i = 0;
  for (; stored[i] != 0; ++i) {
    if (i + 1 >= capacity) {
      native[0] = 0;
      return false;
    }
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(stored[i])) != FALSE &&
                      stored[i + 1] != 0;
    if (lead) {
      if (i + 2 >= capacity) {
        native[0] = 0;
        return false;
      }
      native[i] = stored[i];
      ++i;
      native[i] = stored[i];
    } else {
      native[i] = stored[i] == '/' ? '\\' : stored[i];
    }
  }
  native[i] = 0;
  return true;
}

// Windows has symbolic links too, but a program needs a privilege to make
// them; the target is taken as it is.
bool ResolveTarget(const char* nativeTarget, char* resolved,
                   std::size_t capacity) {
  if (std::strlen(nativeTarget) >= capacity) return false;
  std::strcpy(resolved, nativeTarget);
  return true;
}

Stream* CreateTemporaryBeside(const char* nativeTarget, char* temporaryPath,
                              std::size_t capacity) {
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    const int written =
        std::snprintf(temporaryPath, capacity, "%s.%lu-%d.tmp", nativeTarget,
                      static_cast<unsigned long>(GetCurrentProcessId()),
                      attempt);
    if (written < 0 || static_cast<std::size_t>(written) >= capacity) {
      return nullptr;
    }
    const HANDLE handle =
        CreateFileA(temporaryPath, GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileA(temporaryPath);
      return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      _close(fd);
      DeleteFileA(temporaryPath);
      return nullptr;
    }
    return reinterpret_cast<Stream*>(file);
  }
  return nullptr;
}

bool FlushToDisk(Stream* stream) {
  FILE* file = AsFile(stream);
  if (std::fflush(file) != 0) return false;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return FlushFileBuffers(handle) != FALSE;
}

// The system writes behind on its own; FlushToDisk waits for the rest.
void StartFlushToDisk(Stream*, std::uint64_t, std::uint64_t) {}

// MOVEFILE_WRITE_THROUGH returns once the move is on the disk.
bool MoveIntoPlace(const char* from, const char* to) {
  return MoveFileExA(from, to,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         FALSE;
}

void RemoveNativeFile(const char* nativePath) { DeleteFileA(nativePath); }

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

void WriteErrorText(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void WriteOutputText(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// The ANSI code page is the locale's encoding here.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity) {
  std::snprintf(out, capacity, "%s", stored);
}

}  // namespace platform
