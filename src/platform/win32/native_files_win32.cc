// SPDX-License-Identifier: MIT
// Native files of the Win32 back end.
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

#include "platform/native_files.h"
#include "platform/win32/win32.h"

namespace platform {

// Streams are the runtime's FILEs in this back end (streams_win32.cc).
using win32::AsFile;

// A directory gives false with *error left at 0, which tells it from a failed query; *size is
// written only on success.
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

// The buffer must have room for size + 1 bytes. A read error also returns NotOpened, with *error
// set.
WholeRead ReadWholeFile(WholeFileReader*, const char* nativePath,
                        unsigned char* buffer, std::size_t size, int* error) {
  *error = 0;
  Stream* file = OpenNativeBytesForReading(nativePath, error);
  if (file == nullptr) return WholeRead::NotOpened;
  // Cleared so that an errno left by an earlier call is not taken for this read's.
  errno = 0;
  // One byte more than expected shows a longer file: with size 10, a 12-byte file gives 11 and a
  // 9-byte file 9, both OtherSize.
  const std::size_t got = ReadBytes(file, buffer, size + 1);
  // Asked before CloseStream, which ends the FILE's life.
  const bool failed = std::ferror(AsFile(file)) != 0;
  if (failed) *error = errno != 0 ? errno : EIO;
  CloseStream(file);
  if (failed) return WholeRead::NotOpened;
  return got == size ? WholeRead::Read : WholeRead::OtherSize;
}

// FILE_FLAG_BACKUP_SEMANTICS lets directories be opened too. The volume's serial number and the
// file's index together form the identity, which is written only on success.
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

// *error is written only when the result is Missing.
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

namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }


}  // namespace

// Makes each level from the top down: "C:\a\b" skips the bare drive, then makes "C:\a" and
// "C:\a\b". A level that fails does not stop the later ones.
bool MakeNativeDirectoryTree(const char* nativePath, int* error) {
  std::string level(nativePath);
  // Every place a level ends: each separator, then the end of the path.
  DWORD firstError = 0;
  const auto make = [&](std::size_t at) {
    // Nothing to make for an empty level, the root or a bare drive ("C:").
    if (at == 0 || IsSeparator(level[at - 1]) || level[at - 1] == ':') return;
    const char kept = level[at];
    // Cuts the path here in place; at the end of the string this only rewrites its terminator.
    level[at] = 0;
    if (!CreateDirectoryA(level.c_str(), nullptr)) {
      const DWORD failure = GetLastError();
      // The first failure is kept, since later levels often fail only because of it.
      if (failure != ERROR_ALREADY_EXISTS && firstError == 0) firstError = failure;
    }
    level[at] = kept;
  };
  for (std::size_t i = 0; i < level.size(); ++i) {
    // A double-byte character's second byte can equal '\\', so it is stepped over and not taken
    // for a separator.
    if (IsDBCSLeadByte(static_cast<BYTE>(level[i])) && i + 1 < level.size()) {
      ++i;
    } else if (IsSeparator(level[i])) {
      make(i);
    }
  }
  make(level.size());
  // The path's final state decides, so earlier failures are forgiven if the directory is there. A
  // file of that name yields ERROR_ALREADY_EXISTS, which is not noted, hence the fallback to
  // ERROR_DIRECTORY.
  if (level.empty() || win32::IsDirectoryPath(level.c_str())) return true;
  *error = win32::SystemError(firstError != 0 ? firstError : ERROR_DIRECTORY);
  return false;
}

}  // namespace platform
