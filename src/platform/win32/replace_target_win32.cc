// SPDX-License-Identifier: MIT
// Replacing a target in the Win32 back end.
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

#include "platform/replace_target.h"
#include "platform/win32/win32.h"

namespace platform {

// Streams are the runtime's FILEs in this back end (streams_win32.cc).
using win32::AsFile;

namespace {

// Tries for a temporary name beside the target before giving up.
constexpr int TemporaryAttempts = 100;

}  // namespace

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

}  // namespace platform
