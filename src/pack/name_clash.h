// SPDX-License-Identifier: MIT
// Which files' names clash: stored names an unpacker on Windows would write
// to one file, and native paths the file system takes for one.
#pragma once

#include <string>

#include "pack/pack_table.h"

namespace pack {

/// The packed order: directory first, then the name in it, so that each
/// directory's files stay together. A strict weak order on stored names.
bool StoredOrder(const PackEntry* a, const PackEntry* b);

/// The same stored name, byte for byte.
bool SameStored(const PackEntry& a, const PackEntry& b);

/// The key of a native path below the packed directory on this system
/// (platform::NameKey), or the path itself when none can be had.
std::string NativeKey(const char* native);

/// For each of the `count` names of `order` (StoredOrder), the entry it
/// clashes with (one platform::StoredNameKey: an unpacker on Windows, and
/// so one on POSIX, would write both to one file), or nullptr: the first
/// name before it in `order` that is kept, else the first of the `before`
/// entries of `table`. A name that clashes is not kept.
void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes);

}  // namespace pack
