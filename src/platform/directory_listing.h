// SPDX-License-Identifier: MIT
// Directory listings: the items of one native directory, with their kinds,
// sizes and identities, and whether a link leads out of a tree.
#pragma once

#include <cstdint>

#include "platform/native_files.h"
#include "platform/native_names.h"

namespace platform {

enum class ItemKind { File, Directory, Other };

struct DirectoryItem {
  char name[NativePathLimit];  ///< one level, no separator
  ItemKind kind;  ///< links to files count as files; to directories, Other
  std::uint64_t size;  ///< bytes, for a File
  /// For Other: the system's reason its kind could not be learnt (a
  /// directory that may be read but not searched, a link to nothing), or 0.
  int error;
  /// False only where the listing saw that the item is no symbolic link:
  /// LinkLeadsOutside need not be asked then.
  bool link = true;
  /// Where the listing learned it: the identity of the file the item
  /// leads to, as IdentifyFile gives it.
  bool identified = false;
  FileIdentity identity = {};
};

struct DirectoryListing;

/// Starts listing one directory; nullptr when it cannot be read, with the
/// system's reason in `error`.
DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error);
/// The next item, "." and ".." left out, in no particular order; false
/// once there is none.
bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item);
void CloseDirectoryListing(DirectoryListing* listing);
/// True when `nativePath` is a symbolic link whose file lies outside the
/// directory `root` (both native paths).
bool LinkLeadsOutside(const char* root, const char* nativePath);

}  // namespace platform
