// SPDX-License-Identifier: MIT
// Which files' names clash: stored names an unpacker on Windows would write
// to one file, and native paths the file system takes for one.
#pragma once

#include <string>

#include "pack/pack_table.h"

/// The packed order: directory first, then the name in it, so that each
/// directory's files stay together. A strict weak order on stored names.
bool StoredOrder(const PackEntry* a, const PackEntry* b);

/// The same stored name, byte for byte.
bool SameStored(const PackEntry& a, const PackEntry& b);

/// The key of a native path below the packed directory on this system
/// (platform::NameKey), or the path itself when none can be had.
std::string NativeKey(const char* native);

/// Stored names that an unpacker on Windows would write to one file (and
/// so would one on POSIX, which takes fewer names for one), whatever the
/// system packing them: their platform::StoredNameKey is one.
bool ClashingStored(const PackEntry& a, const PackEntry& b);

/// For each of the `count` names of `order` (StoredOrder), the entry it
/// clashes with, or nullptr: the first name before it in `order` that is
/// kept, else the first of the `before` entries of `table`. A name that
/// clashes is not kept.
void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes);
