#include "support/temp_dir.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Tries for a fresh directory name before giving up.
constexpr unsigned TempDirAttempts = 1000;

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls `visit` with each item of `directory` but "." and "..".
template <typename Visit>
void EachItem(const std::string& directory, Visit visit) {
  WIN32_FIND_DATAA item;
  HANDLE find = FindFirstFileA((directory + "/*").c_str(), &item);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsDotName(item.cFileName)) visit(item);
  } while (FindNextFileA(find, &item));
  FindClose(find);
}

void RemoveTree(const std::string& path) {
  EachItem(path, [&](const WIN32_FIND_DATAA& item) {
    const std::string child = path + "/" + item.cFileName;
    if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(child);
    } else {
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(child.c_str());
    }
  });
  RemoveDirectoryA(path.c_str());
}

void Collect(const std::string& root, const std::string& relative,
             std::vector<std::string>* names) {
  EachItem(relative.empty() ? root : root + "/" + relative,
           [&](const WIN32_FIND_DATAA& item) {
             const std::string child = relative.empty()
                                           ? std::string(item.cFileName)
                                           : relative + "/" + item.cFileName;
             if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
               names->push_back(child + "/");
               Collect(root, child, names);
             } else {
               names->push_back(child);
             }
           });
}

}  // namespace

TempDir::TempDir() {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) std::abort();
  // Slashes, as on POSIX: the tool does not cut levels at a slash, so the
  // directory creator takes the whole of it as one level there too.
  std::string prefix(base, length);
  std::replace(prefix.begin(), prefix.end(), '\\', '/');
  if (prefix.back() != '/') prefix += '/';
  const unsigned start = GetCurrentProcessId() * 7919u + GetTickCount();
  for (unsigned i = 0; i < TempDirAttempts; ++i) {
    const std::string candidate =
        prefix + "arcunpack-test-" + std::to_string(start + i);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  std::abort();
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string TempDir::Join(const std::string& relative) const {
  return path_ + "/" + relative;
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ListTree(const std::string& root) {
  std::vector<std::string> names;
  Collect(root, "", &names);
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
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
  const bool set = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                   SetEndOfFile(file);
  CloseHandle(file);
  return set;
}
