// SPDX-License-Identifier: MIT
// arcpack --diff: what differs between an archive and the tree it would
// unpack to, for a look at what was edited before a repack.
#pragma once

#include "common/name_filter.h"

namespace arcpack {

/// Compares each entry of `archive` with the file below `dir` it unpacks
/// to (both native paths) and writes one line per difference to standard
/// output, names relative to `dir`:
///   "changed: NAME"              the file's bytes differ from the entry's
///   "missing: NAME"              no file where the entry would go
///   "not in the archive: NAME"   a file no entry unpacks to
/// Only the entries and files `filter` takes are compared; each NAME that
/// takes no entry is told. Entries that --extract would not write are told
/// on standard error. Returns 0 when nothing differs, 1 when something
/// does, 2 when the archive, the tree or an entry could not be read or
/// compared. With `stripLevels`, entries land as --extract's
/// --strip-components puts them.
int DiffTree(const char* archive, const char* dir, common::NameFilter* filter,
             int stripLevels = 0);

}  // namespace arcpack
