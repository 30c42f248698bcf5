// SPDX-License-Identifier: MIT
// Directory listings of the POSIX back end.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/directory_listing.h"

namespace platform {

// Walks one directory, handing out one entry per call with its kind, size and identity, and
// separately tells whether a symbolic link resolves to a place outside a root. A listing is
// opened, asked for items until it answers false, then closed, which frees both the DIR and this
// struct. An entry that cannot be examined is still handed out, with its error set, so it does not
// end the walk.
struct DirectoryListing {
  DIR* dir;
};

DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error) {
  *error = 0;
  // The limit counts the closing zero: 1023 bytes pass, 1024 are refused.
  if (std::strlen(nativePath) >= NativePathLimit) {
    *error = ENAMETOOLONG;
    return nullptr;
  }
  DIR* dir = opendir(nativePath);
  if (dir == nullptr) {
    *error = errno;
    return nullptr;
  }
  auto* listing = new (std::nothrow) DirectoryListing;
  if (listing == nullptr) {
    closedir(dir);
    *error = ENOMEM;
    return nullptr;
  }
  listing->dir = dir;
  return listing;
}

bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item) {
  while (dirent* entry = readdir(listing->dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::strncpy(item->name, name, NativePathLimit - 1);
    item->name[NativePathLimit - 1] = 0;
    item->kind = ItemKind::Other;
    item->size = 0;
    item->error = 0;
    // Stays true if the first fstatat fails, as nothing has then shown the entry to be no link.
    item->link = true;
    item->identified = false;
    // Links are followed to files only: a link to a directory could loop.
    // Asked beside the listing, the path's levels are not looked up again.
    const int directory = dirfd(listing->dir);
    struct stat own;
    struct stat target;
    if (fstatat(directory, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
      item->error = errno;
      return true;
    }
    item->link = S_ISLNK(own.st_mode);
    if (!item->link) {
      target = own;
    } else if (fstatat(directory, name, &target, 0) != 0) {
      item->error = errno;
      return true;
    }
    // Taken from the target, so a link and the file it leads to carry the same identity.
    item->identified = true;
    item->identity.device = static_cast<std::uint64_t>(target.st_dev);
    item->identity.file = static_cast<std::uint64_t>(target.st_ino);
    if (S_ISREG(target.st_mode)) {
      item->kind = ItemKind::File;
      item->size = static_cast<std::uint64_t>(target.st_size);
    } else if (S_ISDIR(target.st_mode) && S_ISDIR(own.st_mode)) {
      item->kind = ItemKind::Directory;
    }
    return true;
  }
  return false;
}

void CloseDirectoryListing(DirectoryListing* listing) {
  closedir(listing->dir);
  delete listing;
}

// False also for anything that is no link, and for a link that does not resolve, such as a
// dangling one.
bool LinkLeadsOutside(const char* root, const char* nativePath) {
  struct stat own;
  if (lstat(nativePath, &own) != 0 || !S_ISLNK(own.st_mode)) return false;
  char* rootReal = realpath(root, nullptr);
  char* fileReal = realpath(nativePath, nullptr);
  bool outside = false;
  if (rootReal != nullptr && fileReal != nullptr) {
    const std::size_t length = std::strlen(rootReal);
    // The root "/" holds every path.
    outside = !(length == 1 ||
                (std::strncmp(fileReal, rootReal, length) == 0 &&
                 fileReal[length] == '/'));
  }
  std::free(rootReal);
  std::free(fileReal);
  return outside;
}

}  // namespace platform
