// SPDX-License-Identifier: MIT
// How every arcpack mode that reads an archive opens it, reads it once and
// tells what keeps it from being read.
#pragma once

#include "read/read_archive.h"

/// What the mode does with the archive, which decides its wording and how
/// strictly names are read.
enum class ArchiveUse {
  List,    ///< --list: names kept whole, as --like keeps them
  Test,    ///< --test: every name, a directory named as such
  Unpack,  ///< --extract and --diff
};

/// Opens the archive at `path` (native), measures the file opened and reads
/// its whole index from it. False, after "arcpack: ARCHIVE: reason" on
/// standard error, when it cannot be opened, is no regular file, or its
/// index does not read whole.
bool ReadArchiveFor(const char* path, ArchiveUse use, ReadArchive* archive);
