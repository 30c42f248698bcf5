// Reads an archive's index into the entry table.
#pragma once

#include "archive/entry_table.h"

/// True when the file `path` names can be opened for reading.
bool FileExists(const char* path);

/// Reads the index of the archive at `archivePath` into a prepared table,
/// making each path from `savePath`. Returns the number of entries (1 to
/// TableCapacity), or 0 after the alert that says why: the archive is
/// missing, broken, holds too many entries, or a path does not fit. An
/// archive that passes the probe but then does not open gives 0 silently.
int ReadArchiveIndex(const char* archivePath, const char* savePath,
                     EntryTable* table);
