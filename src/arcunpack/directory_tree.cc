// SPDX-License-Identifier: MIT
#include "arcunpack/directory_tree.h"

#include <cstring>

#include "common/path_split.h"
#include "platform/memory.h"
#include "platform/save_path.h"
#include "platform/save_root.h"
#include "platform/streams.h"

namespace arcunpack {

namespace {

// Appends `length` bytes and a zero; false when they do not fit.
bool Append(char* level, std::size_t* levelLength, const char* bytes,
            std::size_t length) {
  if (*levelLength + length >= LevelPathSize) return false;
  std::memcpy(level + *levelLength, bytes, length);
  *levelLength += length;
  level[*levelLength] = 0;
  return true;
}

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

void CreateLevels(const char* drive, const char* directory,
                  platform::SaveDirectory* save) {
  char level[LevelPathSize] = {};
  std::size_t levelLength = 0;
  if (!Append(level, &levelLength, drive, std::strlen(drive))) return;
  if (IsSeparator(directory[0]) &&
      !Append(level, &levelLength, directory, 1)) {
    return;
  }
  const char* cursor = directory;
  while (*cursor != 0) {
    while (IsSeparator(*cursor)) ++cursor;
    const char* component = cursor;
    while (*cursor != 0 && !IsSeparator(*cursor)) {
      // A 0x5C that ends a double-byte character is part of the name.
      // No code page leads with an ASCII byte: most bytes need no call.
      const auto byte = static_cast<unsigned char>(*cursor);
      const bool pair =
          byte >= 0x80 && platform::IsLeadByte(byte) && cursor[1] != 0;
      cursor += pair ? 2 : 1;
    }
    if (cursor == component) break;
    // The level ends in the separator after it, as Windows then keeps its
    // trailing dots and blanks the way the file's own path does.
    if (!Append(level, &levelLength, component,
                static_cast<std::size_t>(cursor - component)) ||
        !Append(level, &levelLength, *cursor != 0 ? cursor : "\\", 1)) {
      return;
    }
    platform::MakeOutputDirectory(save, level);
  }
}

}  // namespace

void CreateDirectoryTree(const char* outputPath,
                         platform::SaveDirectory* save) {
  auto* drive = static_cast<char*>(platform::ObtainGlobalBlock(DriveTextSize));
  if (drive == nullptr) return;
  auto* directory = static_cast<char*>(
      platform::ObtainUnclearedGlobalBlock(DirectoryTextSize));
  if (directory != nullptr) {
    SplitPath(outputPath, common::PathPart{drive, DriveTextSize},
              common::PathPart{directory, DirectoryTextSize},
              common::PathPart{nullptr, 0}, common::PathPart{nullptr, 0});
    CreateLevels(drive, directory, save);
    platform::ReleaseGlobalBlock(directory);
  }
  platform::ReleaseGlobalBlock(drive);
}

}  // namespace arcunpack
