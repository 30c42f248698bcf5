// The save root of the Win32 back end. Windows writes where a path leads:
// the root is the start of every path, and the tool's paths are already
// the system's ANSI byte strings. The name rules keep devices, streams and
// drives out of the paths before they come here.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cerrno>
#include <new>
#include <string>

#include "platform/failed_levels.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "platform/win32/win32.h"

namespace platform {

struct SaveRoot {
  std::string path;
  FailedLevels failed;
  std::string lastDirectory;  // made for the last file
};

struct SaveDirectory {
  FailedLevels failed;  // levels asked for, as the tool's paths
};

struct OutputFile {
  Stream* stream;
  std::string path;
};

namespace {

// The system's error as the runtime's errno, for ErrorText.
int ErrorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EINVAL;
  }
}

bool IsDirectory(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes one directory; 0, or the errno-style reason it is not one now.
int MakeLevel(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return IsDirectory(path) ? 0 : ENOTDIR;
  return ErrorNumberOf(error);
}

// The archive is never made anew; a directory refuses; anything else at
// the name is cut and written, as a plain file is all a name here can be.
OutputFile* Create(const std::string& path, Stream* keep,
                   const FailedLevels& failed, const char* asked,
                   SaveFault* fault, int* error) {
  *fault = SaveFault::None;
  *error = 0;
  if (keep != nullptr && NamesOpenFile(keep, path.c_str())) {
    *fault = SaveFault::IsArchive;
    return nullptr;
  }
  if (IsDirectory(path.c_str())) {
    *fault = SaveFault::NotCreated;
    *error = EISDIR;
    return nullptr;
  }
  errno = 0;
  Stream* stream = CreateBytesForWriting(path.c_str());
  if (stream == nullptr) {
    *error = errno != 0 ? errno : EACCES;
    *fault = *error == ENOENT && failed.HasAbove(asked)
                 ? SaveFault::DirectoryNotMade
                 : SaveFault::NotCreated;
    return nullptr;
  }
  auto* file = new (std::nothrow) OutputFile;
  if (file == nullptr) {
    CloseStream(stream);
    DeleteFileA(path.c_str());
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
    return nullptr;
  }
  file->stream = stream;
  try {
    file->path = path;
  } catch (const std::bad_alloc&) {
    CloseStream(stream);
    DeleteFileA(path.c_str());
    delete file;
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
    return nullptr;
  }
  return file;
}

}  // namespace

SaveRoot* OpenSaveRoot(const char* nativePath, int* error) {
  if (!IsDirectory(nativePath)) {
    *error = ENOENT;
    return nullptr;
  }
  auto* root = new (std::nothrow) SaveRoot;
  if (root == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  root->path = nativePath;
  return root;
}

SaveRoot* ShareSaveRoot(SaveRoot* root, int* error) {
  auto* shared = new (std::nothrow) SaveRoot;
  if (shared == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  try {
    shared->path = root->path;
  } catch (const std::bad_alloc&) {
    delete shared;
    *error = ENOMEM;
    return nullptr;
  }
  return shared;
}

void CloseSaveRoot(SaveRoot* root) { delete root; }

SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error) {
  *error = MakeLevel((root->path + '\\' + relative).c_str());
  if (*error == 0) return SaveFault::None;
  root->failed.Add(relative, *error);
  return SaveFault::NotCreated;
}

SaveFault MakeParentsBelow(SaveRoot* root, const char* relative, int* error) {
  *error = 0;
  const std::string path(relative);
  // Levels end at a separator that is not the second byte of a character.
  std::size_t end = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      end = i;
    }
  }
  if (end == std::string::npos) return SaveFault::None;
  const std::string directory = path.substr(0, end);
  if (directory == root->lastDirectory) return SaveFault::None;
  root->lastDirectory.clear();
  for (std::size_t i = 0; i <= end; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < end) {
      ++i;
      continue;
    }
    if (i != end && path[i] != '\\' && path[i] != '/') continue;
    if (i == 0 || path[i - 1] == '\\' || path[i - 1] == '/') continue;
    if (MakeDirectoryBelow(root, path.substr(0, i).c_str(), error) !=
        SaveFault::None) {
      return SaveFault::DirectoryNotMade;
    }
  }
  root->lastDirectory = directory;
  return SaveFault::None;
}

const char* UnmadeDirectoryAbove(SaveRoot* root, const char* relative,
                                 int* error, bool* first) {
  return root->failed.Above(relative, error, first);
}

OutputFile* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                            SaveFault* fault, int* error) {
  return Create(root->path + '\\' + relative, keep, root->failed, relative,
                fault, error);
}

Stream* OutputStream(OutputFile* file) { return file->stream; }

bool CloseOutputStream(OutputFile* file, int* error) {
  errno = 0;
  const bool closed = CloseStream(file->stream);
  *error = closed ? 0 : (errno != 0 ? errno : EIO);
  file->stream = nullptr;
  return closed;
}

void KeepOutputFile(OutputFile* file) {
  if (file->stream != nullptr) CloseStream(file->stream);
  delete file;
}

void DiscardOutputFile(OutputFile* file) {
  if (file->stream != nullptr) CloseStream(file->stream);
  DeleteFileA(file->path.c_str());
  delete file;
}

SaveDirectory* OpenSaveDirectory(const char*) {
  return new (std::nothrow) SaveDirectory;
}

void CloseSaveDirectory(SaveDirectory* save) { delete save; }

namespace win32 {

void MakeSaveLevel(SaveDirectory* save, const char* level) {
  const int error = MakeLevel(level);
  if (error != 0 && save != nullptr) save->failed.Add(level, error);
}

}  // namespace win32

OutputFile* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                             Stream* archive, SaveFault* fault, int* error) {
  static const FailedLevels none;
  return Create(outputPath, archive, save != nullptr ? save->failed : none,
                outputPath, fault, error);
}

const char* UnmadeOutputDirectory(SaveDirectory* save, const char* outputPath,
                                  int* error, bool* first) {
  if (save == nullptr) return nullptr;
  return save->failed.Above(outputPath, error, first);
}

}  // namespace platform
