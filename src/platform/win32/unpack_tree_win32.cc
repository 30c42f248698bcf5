// Unpacking into a tree by native paths, Win32 back end: native paths are
// ANSI code page strings; levels end at a backslash or a slash that is not
// the second byte of a double-byte character.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/unpack_tree.h"

namespace platform {
namespace {

// Either the runtime's errno (fopen) or the system's error code.
int lastSystemError = 0;

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

bool IsDirectory(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool MakeNativeDirectories(const char* nativePath, bool lastToo) {
  std::string level(nativePath);
  // Every place a level ends: each separator, then the end of the path.
  std::size_t lastSeparator = std::string::npos;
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
      lastSeparator = i;
    }
  }
  if (lastToo) {
    make(level.size());
  } else if (lastSeparator == std::string::npos) {
    return true;  // the working directory
  } else {
    level.resize(lastSeparator);
  }
  if (level.empty() || IsDirectory(level.c_str())) return true;
  lastSystemError = firstError != 0 ? static_cast<int>(firstError)
                                    : ERROR_DIRECTORY;
  return false;
}

const char* LastNativeErrorText() {
  static char text[256];
  if (lastSystemError == 0) return std::strerror(errno);
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(lastSystemError), 0, text, sizeof text, nullptr);
  lastSystemError = 0;
  // The system's text ends in CR LF.
  DWORD kept = length;
  while (kept > 0 && (text[kept - 1] == '\r' || text[kept - 1] == '\n' ||
                      text[kept - 1] == '.')) {
    --kept;
  }
  text[kept] = 0;
  return kept > 0 ? text : "the system refused";
}

bool ErrorOutputIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

// Windows writes where the path leads, as arcunpack does there: the
// directory is only the start of each path.
struct UnpackRoot {
  std::string path;
};

UnpackRoot* OpenUnpackRoot(const char* nativePath, int* error) {
  if (!IsDirectory(nativePath)) {
    *error = ENOENT;
    return nullptr;
  }
  return new UnpackRoot{nativePath};
}

void CloseUnpackRoot(UnpackRoot* root) { delete root; }

Stream* CreateUnpackedFile(UnpackRoot* root, const char* relative,
                           Stream* archive, SaveFault* fault, int* error) {
  const std::string path = root->path + '\\' + relative;
  *fault = SaveFault::None;
  *error = 0;
  // A level that cannot be made shows when the file cannot be created.
  // Native paths are the tool's paths here.
  MakeNativeDirectories(path.c_str(), false);
  if (NamesOpenFile(archive, path.c_str())) {
    *fault = SaveFault::IsArchive;
    return nullptr;
  }
  errno = 0;
  Stream* stream = CreateBytesForWriting(path.c_str());
  if (stream == nullptr) {
    *fault = SaveFault::NotCreated;
    *error = errno != 0 ? errno : EACCES;
  }
  return stream;
}

}  // namespace platform
