// SPDX-License-Identifier: MIT
#include "support/temp_dir.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Tries for a fresh directory name before giving up.
constexpr unsigned TempDirAttempts = 1000;

// The second character is read only after the first proved to be a dot, so an empty name is never
// read past its end. "..." and ".x" are not matched.
bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  // On success the length leaves out the closing null, so it is at most MAX_PATH; a larger value
  // is the size the call would have needed, with no path to use.
  if (length == 0 || length > MAX_PATH) std::abort();
  // Slashes, as on POSIX: the tool does not cut levels at a slash, so the
  // directory creator takes the whole of it as one level there too.
  std::string parent(base, length);
  std::replace(parent.begin(), parent.end(), '\\', '/');
  if (parent.back() != '/') parent += '/';
  const unsigned start = GetCurrentProcessId() * 7919u + GetTickCount();
  for (unsigned i = 0; i < TempDirAttempts; ++i) {
    const std::string candidate = parent + prefix + std::to_string(start + i);
    // Creating is also the test: the call fails on a name that exists, so two processes can't both
    // take one directory. Each other failure uses up a try too.
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  std::abort();
}

void RemoveTree(const std::string& path) {
  if (!IsDirectory(path)) {
    // DeleteFileA refuses a read-only file, so its attributes are reset first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  // Children go first, since RemoveDirectoryA takes only an empty directory. The names are a
  // finished list, so no search handle is open on the directory while it is emptied.
  for (const std::string& name : DirectoryNames(path)) {
    RemoveTree(path + "/" + name);
  }
  RemoveDirectoryA(path.c_str());
}

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA item;
  HANDLE find = FindFirstFileA((directory + "/*").c_str(), &item);
  // A directory that can't be searched gives the same empty list as one that holds nothing.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!IsDotName(item.cFileName)) names.push_back(item.cFileName);
  } while (FindNextFileA(find, &item));
  FindClose(find);
  // The system's order depends on the file system; sorting lets callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeDir(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool SetFileLength(const std::string& path, long long length) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = length;
  // SetEndOfFile cuts or extends at the file pointer, so the pointer must move first.
  const bool set = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                   SetEndOfFile(file);
  CloseHandle(file);
  return set;
}
