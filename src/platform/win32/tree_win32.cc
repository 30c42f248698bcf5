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

#include "platform/platform.h"

namespace platform {
namespace {

// Tries for a temporary name beside the target before giving up.
constexpr int TemporaryAttempts = 100;

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

FILE* AsFile(NativeFile* file) { return reinterpret_cast<FILE*>(file); }

}  // namespace

char NativeSeparator() { return '\\'; }

NativeFile* OpenNativeForReading(const char* nativePath) {
  return reinterpret_cast<NativeFile*>(_fsopen(nativePath, "rb", _SH_DENYNO));
}

std::size_t ReadNative(NativeFile* file, void* buffer, std::size_t count) {
  return std::fread(buffer, 1, count, AsFile(file));
}

std::size_t WriteNative(NativeFile* file, const void* buffer,
                        std::size_t count) {
  return std::fwrite(buffer, 1, count, AsFile(file));
}

// fseek stops at 2 GiB - 1 here: long is 32 bits.
bool SeekNative(NativeFile* file, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return _fseeki64(AsFile(file), static_cast<__int64>(position), SEEK_SET) ==
         0;
}

bool CloseNative(NativeFile* file) { return std::fclose(AsFile(file)) == 0; }

bool NativeFileSize(const char* nativePath, std::uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(nativePath, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  *size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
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
  auto* listing = new DirectoryListing;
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

NativeFile* CreateTemporaryBeside(const char* nativeTarget,
                                  char* temporaryPath, std::size_t capacity) {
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
    return reinterpret_cast<NativeFile*>(file);
  }
  return nullptr;
}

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

}  // namespace platform
