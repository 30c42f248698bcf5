// SPDX-License-Identifier: MIT
// Reads an archive's index into the entry table.
#pragma once

#include "arcunpack/entry_table.h"
#include "platform/streams.h"

namespace arcunpack {

/// True when the file `path` names can be opened for reading.
bool FileExists(const char* path);

/// Reads the index of the archive at `archivePath` into a prepared table,
/// making each path from `savePath`. Returns the number of entries (1 to
/// TableCapacity), or 0 after the alert that says why: the archive is
/// missing, broken, holds too many entries, or a path does not fit. An
/// archive that passes the probe but then does not open gives 0 silently.
int ReadArchiveIndex(const char* archivePath, const char* savePath,
                     EntryTable* table);

/// ReadArchiveIndex that keeps the archive it read open and hands it over
/// in `archive` (the caller closes it) whenever it returns entries, so the
/// entries are copied from the very file that was indexed. A FIFO, a
/// device or a directory is refused with "Not A Regular File!".
int ReadArchiveIndexKeeping(const char* archivePath, const char* savePath,
                            EntryTable* table, platform::Stream** archive);

}  // namespace arcunpack
