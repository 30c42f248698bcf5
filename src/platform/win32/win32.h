// SPDX-License-Identifier: MIT
// What the Win32 back end's files share among themselves.
#pragma once

#include <windows.h>

#include <cstdio>

#include "platform/save_root.h"
#include "platform/streams.h"

namespace platform {
namespace win32 {

/// A stream of this back end is a C stream.
inline FILE* AsFile(Stream* stream) { return reinterpret_cast<FILE*>(stream); }

/// Whether `path` names a directory (after the system's own resolution).
inline bool IsDirectoryPath(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

/// The system's error (GetLastError) as the runtime's errno, for ErrorText.
int ErrorNumberOf(DWORD error);

/// Marks a number as the system's own code rather than an errno, so that
/// ErrorText gives the system's words for it. The bit is the one Win32
/// leaves to applications: no system code has it.
constexpr int SystemErrorMark = 0x20000000;
inline int SystemError(DWORD error) {
  return static_cast<int>(error) | SystemErrorMark;
}

/// MakeOutputDirectory's rule: the level as it is, its failure remembered.
void MakeSaveLevel(SaveDirectory* save, const char* level);

/// True when `path` names the very file that `stream` has open, under this
/// name or another (another spelling, a short name). False when it names
/// another file or none.
bool NamesOpenFile(Stream* stream, const char* path);

}  // namespace win32
}  // namespace platform
