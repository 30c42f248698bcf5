// SPDX-License-Identifier: MIT
// How every arcpack mode that reads an archive opens it, reads it once and
// tells what keeps it from being read.
#pragma once

#include <vector>

#include "read/read_archive.h"

namespace arcpack {

/// What the mode does with the archive, which decides its wording and how
/// strictly names are read.
enum class ArchiveUse {
  List,    ///< --list: names kept whole, as --like keeps them
  Test,    ///< --test: every name, a directory named as such
  Unpack,  ///< --extract and --diff
};

/// Opens the archive at `path` (native) and measures the file opened.
/// False, after "arcpack: ARCHIVE: reason" on standard error, when it cannot
/// be opened or is no regular file.
bool OpenArchiveFor(const char* path, ArchiveUse use,
                    reader::ReadArchive* archive);

/// True when the index of `archive`, read from `path`, came whole for
/// `use`; else false, after "arcpack: ARCHIVE: reason" on standard error.
bool IndexReadFor(const char* path, ArchiveUse use,
                  const reader::ReadArchive& archive);

/// OpenArchiveFor, then the whole index read into `entries`, then
/// IndexReadFor: false, the reason told, unless every step went through.
template <typename Entry>
bool ReadArchiveFor(const char* path, ArchiveUse use,
                    reader::ReadArchive* archive, std::vector<Entry>* entries) {
  if (!OpenArchiveFor(path, use, archive)) return false;
  ReadWholeIndex(archive, entries);
  return IndexReadFor(path, use, *archive);
}

/// ReadArchiveFor into the archive's own entries.
inline bool ReadArchiveFor(const char* path, ArchiveUse use,
                           reader::ReadArchive* archive) {
  return ReadArchiveFor(path, use, archive, &archive->entries);
}

}  // namespace arcpack
