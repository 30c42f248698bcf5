// SPDX-License-Identifier: MIT
// Directory listings of the Win32 back end.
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

#include "platform/directory_listing.h"
#include "platform/win32/win32.h"

namespace platform {

namespace {

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

struct DirectoryListing {
  HANDLE find;
  WIN32_FIND_DATAA data;
  bool pending;  // data holds an item not yet handed out
};

DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error) {
  *error = 0;
  // "\\*" would list the current drive's root, which no empty name means.
  if (nativePath[0] == 0) {
    *error = ENOENT;
    return nullptr;
  }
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

// Links need a privilege to be made here; none is looked into.
bool LinkLeadsOutside(const char*, const char*) { return false; }

}  // namespace platform
