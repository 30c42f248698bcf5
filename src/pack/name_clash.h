// Which files' names clash: stored names an unpacker on Windows would write
// to one file, and native paths the file system takes for one. Names are
// hashed and sorted so that only names of one hash are compared.
#pragma once

#include <cstdint>

#include "pack/pack_table.h"

/// The packed order: directory first, then the name in it, so that each
/// directory's files stay together. A strict weak order on stored names.
bool StoredOrder(const PackEntry* a, const PackEntry* b);

/// The same stored name, byte for byte.
bool SameStored(const PackEntry& a, const PackEntry& b);

/// Whether the file system takes the native paths `a` and `b` for one:
/// byte for byte, or where `ignoreCase`, as SameNameIgnoringCase does.
bool SameNativePath(const char* a, const char* b, bool ignoreCase);

/// Stored names that an unpacker on Windows would write to one file,
/// whatever the system packing them.
bool ClashingStored(const PackEntry& a, const PackEntry& b);

/// A name's hash, of its fold where `ignoreCase`: names that SameNativePath
/// (or, with `ignoreCase`, ClashingStored) takes for one hash alike.
std::uint64_t NameHash(const char* name, bool ignoreCase);

/// A name by its hash, then by where it stands.
struct Hashed {
  std::uint64_t hash;
  int at;
};

/// By hash, then by `at`: sorted, names of one hash stand together in
/// their first order.
bool HashOrder(const Hashed& a, const Hashed& b);

/// For each of the `count` names of `order` (StoredOrder), the entry it
/// clashes with, or nullptr: the first name before it in `order` that is
/// kept, else the first of the `before` entries of `table`. A name that
/// clashes is not kept.
void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes);
