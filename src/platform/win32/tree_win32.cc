// SPDX-License-Identifier: MIT
// The packing calls of the Win32 back end. Native paths are ANSI code page
// strings, the same bytes the archive stores, so names cross unchanged.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/tree.h"
#include "platform/win32/win32.h"

namespace platform {
namespace {

// Tries for a temporary name beside the target before giving up.
constexpr int TemporaryAttempts = 100;

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Streams are the runtime's FILEs in this back end (files_win32.cc).
using win32::AsFile;

}  // namespace

char NativeSeparator() { return '\\'; }

bool NativeFileSize(const char* nativePath, std::uint64_t* size, int* error) {
  *error = 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(nativePath, GetFileExInfoStandard, &data)) {
    *error = win32::ErrorNumberOf(GetLastError());
    return false;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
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
                        unsigned char* buffer, std::size_t size, int* error) {
  *error = 0;
  Stream* file = OpenNativeBytesForReading(nativePath, error);
  if (file == nullptr) return WholeRead::NotOpened;
  errno = 0;
  const std::size_t got = ReadBytes(file, buffer, size + 1);
  const bool failed = std::ferror(AsFile(file)) != 0;
  if (failed) *error = errno != 0 ? errno : EIO;
  CloseStream(file);
  if (failed) return WholeRead::NotOpened;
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

DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error) {
  *error = 0;
  char pattern[NativePathLimit + 2];
  const int written =
      std::snprintf(pattern, sizeof pattern, "%s\\*", nativePath);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof pattern) {
    *error = ENAMETOOLONG;
    return nullptr;
  }
  auto* listing = new (std::nothrow) DirectoryListing;
  if (listing == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  listing->find = FindFirstFileA(pattern, &listing->data);
  if (listing->find == INVALID_HANDLE_VALUE) {
    *error = win32::ErrorNumberOf(GetLastError());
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
    item->error = 0;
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

// Arguments come in the ANSI code page, the one stored names are taken in.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity) {
  const std::size_t length = std::strlen(pattern);
  if (length >= capacity) return false;
  std::memcpy(out, pattern, length + 1);
  return true;
}

// Links need a privilege to be made here; none is looked into.
bool LinkLeadsOutside(const char*, const char*) { return false; }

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
TargetState ResolveTarget(const char* nativeTarget, char* resolved,
                          std::size_t capacity, FileIdentity* identity,
                          int* error) {
  *error = 0;
  if (std::strlen(nativeTarget) >= capacity) return TargetState::TooLong;
  std::memcpy(resolved, nativeTarget, std::strlen(nativeTarget) + 1);
  const DWORD attributes = GetFileAttributesA(nativeTarget);
  if (attributes == INVALID_FILE_ATTRIBUTES) return TargetState::New;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return TargetState::NotRegular;
  }
  return IdentifyFile(nativeTarget, identity) ? TargetState::Existing
                                              : TargetState::New;
}

// CreateTemporaryBeside's names: "TARGET.arcpack-PID-N.tmp".
bool IsPackTemporaryName(const char* name) {
  static const char mark[] = ".arcpack-";
  const std::size_t length = std::strlen(name);
  if (length < 4 || std::strcmp(name + length - 4, ".tmp") != 0) return false;
  for (std::size_t i = 0; i + sizeof mark - 1 <= length; ++i) {
    if (std::memcmp(name + i, mark, sizeof mark - 1) == 0) return true;
  }
  return false;
}

Stream* CreateTemporaryBeside(const char* nativeTarget, char* temporaryPath,
                              std::size_t capacity, int* error) {
  *error = EEXIST;
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    const int written =
        std::snprintf(temporaryPath, capacity, "%s.arcpack-%lu-%d.tmp", nativeTarget,
                      static_cast<unsigned long>(GetCurrentProcessId()),
                      attempt);
    if (written < 0 || static_cast<std::size_t>(written) >= capacity) {
      *error = ENAMETOOLONG;
      return nullptr;
    }
    const HANDLE handle =
        CreateFileA(temporaryPath, GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD failure = GetLastError();
      if (failure == ERROR_FILE_EXISTS) continue;
      *error = win32::ErrorNumberOf(failure);
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      *error = EMFILE;
      CloseHandle(handle);
      DeleteFileA(temporaryPath);
      return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      *error = errno != 0 ? errno : ENOMEM;
      _close(fd);
      DeleteFileA(temporaryPath);
      return nullptr;
    }
    *error = 0;
    return reinterpret_cast<Stream*>(file);
  }
  return nullptr;
}

bool FlushToDisk(Stream* stream, int* error) {
  FILE* file = AsFile(stream);
  errno = 0;
  if (std::fflush(file) != 0) {
    *error = errno != 0 ? errno : ENOSPC;
    return false;
  }
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle) != FALSE) return true;
  *error = win32::ErrorNumberOf(GetLastError());
  return false;
}

// The system writes behind on its own; FlushToDisk waits for the rest.
void StartFlushToDisk(Stream*, std::uint64_t, std::uint64_t) {}

// MOVEFILE_WRITE_THROUGH returns once the move is on the disk.
bool MoveIntoPlace(const char* from, const char* to, const FileIdentity*,
                   int* error) {
  *error = 0;
  if (MoveFileExA(from, to,
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
      FALSE) {
    return true;
  }
  *error = win32::ErrorNumberOf(GetLastError());
  return false;
}

void RemoveNativeFile(const char* nativePath) { DeleteFileA(nativePath); }

Stream* OpenStandardOutputBytes(int* error) {
  std::fflush(stdout);
  const int fd = _dup(_fileno(stdout));
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  _setmode(fd, _O_BINARY);
  FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    *error = errno;
    _close(fd);
  }
  return reinterpret_cast<Stream*>(file);
}

bool IdentifyStandardOutput(FileIdentity* identity) {
  // A pipe or a console has no file information: only a file is known.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &information)) {
    return false;
  }
  identity->device = information.dwVolumeSerialNumber;
  identity->file = (std::uint64_t{information.nFileIndexHigh} << 32) |
                   information.nFileIndexLow;
  return true;
}

namespace {
// A file open elsewhere cannot be deleted here, so the copy of standard
// input goes when the process ends.
char spooledInput[MAX_PATH];
void RemoveSpooledInput() { DeleteFileA(spooledInput); }
}  // namespace

bool SpoolStandardInput(char* path, std::size_t capacity, int* error) {
  char directory[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory ||
      GetTempFileNameA(directory, "arc", 0, spooledInput) == 0 ||
      std::strlen(spooledInput) >= capacity) {
    *error = EACCES;
    return false;
  }
  std::atexit(RemoveSpooledInput);
  FILE* file = _fsopen(spooledInput, "wb", _SH_DENYNO);
  if (file == nullptr) {
    *error = errno;
    return false;
  }
  _setmode(_fileno(stdin), _O_BINARY);
  static char buffer[65536];
  bool copied = true;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
    if (std::fwrite(buffer, 1, got, file) != got) copied = false;
  }
  if (std::ferror(stdin) != 0) copied = false;
  if (std::fclose(file) != 0) copied = false;
  if (!copied) {
    *error = errno != 0 ? errno : EIO;
    return false;
  }
  std::memcpy(path, spooledInput, std::strlen(spooledInput) + 1);
  return true;
}

PathKind NativeFileKind(const char* nativePath, int* error) {
  const DWORD attributes = GetFileAttributesA(nativePath);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = ENOENT;
    return PathKind::Missing;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Directory;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::Other
                                                   : PathKind::Regular;
}

void WriteErrorText(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity) {
  const int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stored, -1,
                                       nullptr, 0);
  if (wide <= 0) return false;
  WCHAR* text = new (std::nothrow) WCHAR[static_cast<std::size_t>(wide)];
  if (text == nullptr) return false;
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stored, -1, text, wide);
  const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, out,
                                          static_cast<int>(capacity), nullptr,
                                          nullptr);
  delete[] text;
  return written > 0;
}

// The ANSI code page is the locale's encoding here.
// Shown in the ANSI code page as stored. Windows maps the bytes that are no
// character (0x80, 0xA0, 0xFD to 0xFF) to U+0080 and private-use
// stand-ins; those count as none.
std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out) {
  WCHAR wide[2];
  const int count = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, character,
                                        static_cast<int>(width), wide, 2);
  if (count != 1 || wide[0] == 0x80 || (wide[0] >= 0xF8F0 && wide[0] <= 0xF8F3)) {
    return 0;
  }
  std::memcpy(out, character, width);
  return width;
}

void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity) {
  std::snprintf(out, capacity, "%s", stored);
}

// --- Native directories and errors ---------------------------------------------

namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }


}  // namespace

bool MakeNativeDirectoryTree(const char* nativePath, int* error) {
  std::string level(nativePath);
  // Every place a level ends: each separator, then the end of the path.
  DWORD firstError = 0;
  const auto make = [&](std::size_t at) {
    // Nothing to make for an empty level, the root or a bare drive ("C:").
    if (at == 0 || IsSeparator(level[at - 1]) || level[at - 1] == ':') return;
    const char kept = level[at];
    level[at] = 0;
    if (!CreateDirectoryA(level.c_str(), nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS && firstError == 0) firstError = error;
    }
    level[at] = kept;
  };
  for (std::size_t i = 0; i < level.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(level[i])) && i + 1 < level.size()) {
      ++i;
    } else if (IsSeparator(level[i])) {
      make(i);
    }
  }
  make(level.size());
  if (level.empty() || win32::IsDirectoryPath(level.c_str())) return true;
  *error = win32::SystemError(firstError != 0 ? firstError : ERROR_DIRECTORY);
  return false;
}

bool DisplayShowsOnlyAscii() { return false; }

bool IsDisplayLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) != FALSE;
}

}  // namespace platform
