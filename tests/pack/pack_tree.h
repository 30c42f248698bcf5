// SPDX-License-Identifier: MIT
// Builds small file trees for the packer's unit and end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/temp_dir.h"

namespace pack_tree {

struct File {
  std::string path;  // below the root, '/'-separated, UTF-8
  std::string bytes;
};

/// Writes each file below `root`, making its directories.
inline bool Write(const std::string& root, const std::vector<File>& files) {
  for (const File& file : files) {
    for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      MakeDir(root + "/" + file.path.substr(0, slash));
    }
    if (!archive_writer::WriteFile(root + "/" + file.path, file.bytes)) {
      return false;
    }
  }
  return true;
}

}  // namespace pack_tree
