// SPDX-License-Identifier: MIT
// The save root of the Win32 back end. Windows writes where a path leads:
// the root is the start of every path, and the tool's paths are already
// the system's ANSI byte strings. The name rules keep devices, streams and
// drives out of the paths before they come here. Plain memory and fixed
// buffers, no exceptions: the ANSI calls take no longer path anyway.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/failed_levels.h"
#include "platform/path_join.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "platform/win32/win32.h"

namespace platform {
namespace {

// Room for a path the ANSI calls take, with plenty to spare.
constexpr std::size_t PathRoom = 1024;

}  // namespace

struct SaveRoot {
  char path[PathRoom];
  char lastDirectory[PathRoom];  // made for the last file
  bool haveLast;
  FailedLevels failed;
};

struct SaveDirectory {
  FailedLevels failed;  // levels asked for, as the tool's paths
};

struct OutputFile {
  Stream* stream;
  char path[PathRoom];
};

namespace {

template <typename T>
T* Make() {
  void* memory = std::malloc(sizeof(T));
  return memory == nullptr ? nullptr : new (memory) T();
}

template <typename T>
void Free(T* object) {
  if (object == nullptr) return;
  object->~T();
  std::free(object);
}

}  // namespace

namespace {

using win32::ErrorNumberOf;

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

// Makes one directory, asked for as `level` ending in a backslash, one call
// for the level: Windows trims a level's trailing dots and blanks otherwise,
// and both tools must get the same tree from the same name. 0, or the
// errno-style reason it is not one now.
int MakeLevel(const char* level) {
  if (CreateDirectoryA(level, nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return win32::IsDirectoryPath(level) ? 0 : ENOTDIR;
  return ErrorNumberOf(error);
}

// `root`, a backslash unless it ends in one, and `relative` into `out`;
// false when it does not fit.
bool Join(const char* root, const char* relative, char* out) {
  return JoinPath(root, '\\', relative, IsAnsiLeadByte, out, PathRoom);
}

// Join, then the backslash that makes it a level as MakeLevel asks for it.
bool JoinLevel(const char* root, const char* relative, char* out) {
  if (!Join(root, relative, out)) return false;
  const std::size_t length = std::strlen(out);
  if (EndsInSeparator(out, IsAnsiLeadByte)) return true;
  if (length + 1 >= PathRoom) return false;
  out[length] = '\\';
  out[length + 1] = 0;
  return true;
}

// A new file at `path`, made by this call: CREATE_NEW never opens one that
// is there, so nothing is written through another name of a file (a hard
// link) or into what another writer made meanwhile. nullptr, with errno,
// when none was made.
Stream* CreateNewFile(const char* path) {
  const HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrorNumberOf(GetLastError());
    return nullptr;
  }
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    _close(descriptor);
    errno = ENOMEM;
    return nullptr;
  }
  return reinterpret_cast<Stream*>(file);
}

// The archive is never made anew; a directory refuses; anything else at
// the name is removed, and a new file made in its place.
// A new file's path, and where a directory not made above it is looked up:
// `asked` as the caller gave it, in `failed` (may be nullptr).
struct NewPath {
  const char* path;
  const FailedLevels* failed;
  const char* asked;
};

OutputFile* Create(const NewPath& where, Stream* keep, Existing existing,
                   SaveReport* failure) {
  const char* path = where.path;
  const FailedLevels* failed = where.failed;
  const char* asked = where.asked;
  SaveFault* fault = &failure->fault;
  int* error = &failure->error;
  *fault = SaveFault::None;
  *error = 0;
  if (std::strlen(path) >= PathRoom) {
    *fault = SaveFault::NotCreated;
    *error = ENAMETOOLONG;
    return nullptr;
  }
  if (keep != nullptr && win32::NamesOpenFile(keep, path)) {
    *fault = SaveFault::IsArchive;
    return nullptr;
  }
  if (win32::IsDirectoryPath(path)) {
    *fault = SaveFault::NotCreated;
    *error = EISDIR;
    return nullptr;
  }
  if (existing == Existing::Keep &&
      GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    *fault = SaveFault::Exists;
    *error = EEXIST;
    return nullptr;
  }
  auto* file = Make<OutputFile>();
  if (file == nullptr) {
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
    return nullptr;
  }
  errno = 0;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
      DeleteFileA(path) == FALSE) {
    errno = ErrorNumberOf(GetLastError());
  } else {
    file->stream = CreateNewFile(path);
  }
  if (file->stream == nullptr) {
    *error = errno != 0 ? errno : EACCES;
    *fault = *error == ENOENT && failed != nullptr && failed->HasAbove(asked)
                 ? SaveFault::DirectoryNotMade
                 : SaveFault::NotCreated;
    Free(file);
    return nullptr;
  }
  std::strcpy(file->path, path);
  return file;
}

}  // namespace

SaveRoot* OpenSaveRoot(const char* nativePath, int* error) {
  if (!win32::IsDirectoryPath(nativePath) || std::strlen(nativePath) >= PathRoom) {
    *error = ENOENT;
    return nullptr;
  }
  auto* root = Make<SaveRoot>();
  if (root == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  std::strcpy(root->path, nativePath);
  return root;
}

SaveRoot* ShareSaveRoot(SaveRoot* root, int* error) {
  auto* shared = Make<SaveRoot>();
  if (shared == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  std::strcpy(shared->path, root->path);
  return shared;
}

void CloseSaveRoot(SaveRoot* root) { Free(root); }

SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error) {
  char path[PathRoom];
  *error = JoinLevel(root->path, relative, path) ? MakeLevel(path) : ENAMETOOLONG;
  if (*error == 0) return SaveFault::None;
  root->failed.Add(relative, *error);
  return SaveFault::NotCreated;
}

SaveFault MakeParentsBelow(SaveRoot* root, const char* relative, int* error) {
  *error = 0;
  // Levels end at a separator that is not the second byte of a character.
  const std::size_t size = std::strlen(relative);
  std::size_t end = size;
  for (std::size_t i = 0; i < size; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(relative[i])) && i + 1 < size) {
      ++i;
    } else if (relative[i] == '\\' || relative[i] == '/') {
      end = i;
    }
  }
  if (end == size) return SaveFault::None;
  if (end >= PathRoom) {
    *error = ENAMETOOLONG;
    return SaveFault::DirectoryNotMade;
  }
  if (root->haveLast && std::strlen(root->lastDirectory) == end &&
      std::memcmp(root->lastDirectory, relative, end) == 0) {
    return SaveFault::None;
  }
  root->haveLast = false;
  char level[PathRoom];
  for (std::size_t i = 0; i <= end; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(relative[i])) && i + 1 < end) {
      ++i;
      continue;
    }
    if (i != end && relative[i] != '\\' && relative[i] != '/') continue;
    if (i == 0 || relative[i - 1] == '\\' || relative[i - 1] == '/') continue;
    std::memcpy(level, relative, i);
    level[i] = 0;
    if (MakeDirectoryBelow(root, level, error) != SaveFault::None) {
      return SaveFault::DirectoryNotMade;
    }
  }
  std::memcpy(root->lastDirectory, relative, end);
  root->lastDirectory[end] = 0;
  root->haveLast = true;
  return SaveFault::None;
}

const char* UnmadeDirectoryAbove(SaveRoot* root, const char* relative,
                                 int* error, bool* first) {
  return root->failed.Above(relative, error, first);
}

OutputFile* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                            Existing existing, SaveReport* failure) {
  char path[PathRoom];
  if (!Join(root->path, relative, path)) {
    *failure = SaveReport{SaveFault::NotCreated, ENAMETOOLONG};
    return nullptr;
  }
  return Create(NewPath{path, &root->failed, relative}, keep, existing,
                failure);
}

Stream* OutputStream(OutputFile* file) { return file->stream; }

bool CloseOutputStream(OutputFile* file, int* error) {
  *error = 0;
  const bool closed = CloseStream(file->stream, error);
  file->stream = nullptr;
  return closed;
}

void KeepOutputFile(OutputFile* file) {
  if (file->stream != nullptr) CloseStream(file->stream);
  Free(file);
}

void DiscardOutputFile(OutputFile* file) {
  if (file->stream != nullptr) CloseStream(file->stream);
  DeleteFileA(file->path);
  Free(file);
}

SaveDirectory* OpenSaveDirectory(const char*) { return Make<SaveDirectory>(); }

void CloseSaveDirectory(SaveDirectory* save) { Free(save); }

namespace win32 {

void MakeSaveLevel(SaveDirectory* save, const char* level) {
  const int error = MakeLevel(level);
  if (error != 0 && save != nullptr) save->failed.Add(level, error);
}

}  // namespace win32

OutputFile* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                             Stream* archive, SaveReport* failure) {
  const NewPath where{outputPath, save != nullptr ? &save->failed : nullptr,
                      outputPath};
  return Create(where, archive, Existing::Replace, failure);
}

const char* UnmadeOutputDirectory(SaveDirectory* save, const char* outputPath,
                                  int* error, bool* first) {
  if (save == nullptr) return nullptr;
  return save->failed.Above(outputPath, error, first);
}

}  // namespace platform
