// SPDX-License-Identifier: MIT
// The standard streams of the Win32 back end that the runtime's stdio does
// not give (src/platform/output_stdio.cc has the rest).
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

#include "platform/standard_streams.h"
#include "platform/win32/win32.h"

namespace platform {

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

}  // namespace platform
