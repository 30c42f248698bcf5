// SPDX-License-Identifier: MIT
// Gathers the files below a directory as entries to pack.
#pragma once

#include "common/name_filter.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"

namespace pack {

/// Appends every regular file below `root` (a native path) to `table`, in no
/// particular order: source File, its native path relative to `root`, its
/// size, its stored name (levels converted to code page 932, joined by
/// backslashes) and, in `fault`, why that name could not be written.
/// Files may be refused later, by whoever knows whether they are needed.
/// What stops a file being packed at all (an item that is no regular file,
/// a directory that cannot be read, a path too long, each file past the
/// 3000th) is reported here; false after any such report. The file
/// `target` names (standard output's file when nullptr), when it exists,
/// is left out with a note: an archive never holds itself.
/// Files and directories that `filter` excludes are passed over unseen.
/// A symbolic link to a file outside `root` is refused, unless `links`
/// says to follow it: then it is packed as that file, with a note.
/// Refusals and notes go to `events` (nullptr: no one).
bool WalkTree(const char* root, const char* target, PackTable* table,
              const common::NameFilter* filter = nullptr,
              OutsideLinks links = OutsideLinks::Refuse,
              common::RunEvents* events = nullptr);

}  // namespace pack
