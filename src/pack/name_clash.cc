#include "pack/name_clash.h"

#include <algorithm>
#include <cstring>

#include "archive/stored_name.h"
#include "platform/streams.h"
#include "platform/tree.h"

bool StoredOrder(const PackEntry* a, const PackEntry* b) {
  // A plain byte order of whole names would not keep a directory's files
  // together.
  const int directory = std::memcmp(
      a->stored, b->stored, std::min(a->directoryLength, b->directoryLength));
  if (directory != 0) return directory < 0;
  if (a->directoryLength != b->directoryLength) {
    return a->directoryLength < b->directoryLength;
  }
  return std::strcmp(a->stored + a->directoryLength,
                     b->stored + b->directoryLength) < 0;
}

bool SameStored(const PackEntry& a, const PackEntry& b) {
  return a.storedLength == b.storedLength &&
         std::memcmp(a.stored, b.stored, a.storedLength) == 0;
}

// Where the file system ignores case, it does so as Windows does.
bool SameNativePath(const char* a, const char* b, bool ignoreCase) {
  if (!ignoreCase) return std::strcmp(a, b) == 0;
  return SameNameIgnoringCase(a, b, platform::IsLeadByte);
}

bool ClashingStored(const PackEntry& a, const PackEntry& b) {
  return SameNameIgnoringCase(a.stored, b.stored, platform::IsLeadByte);
}

// A fold too long for the room (none is) hashes as every other such one.
std::uint64_t NameHash(const char* name, bool ignoreCase) {
  char folded[platform::NativePathLimit];
  const char* bytes = name;
  if (ignoreCase) {
    if (!FoldNameCase(name, folded, sizeof folded, platform::IsLeadByte)) {
      return 0;
    }
    bytes = folded;
  }
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (; *bytes != 0; ++bytes) {
    hash = (hash ^ static_cast<unsigned char>(*bytes)) * 0x100000001b3u;
  }
  return hash;
}

bool HashOrder(const Hashed& a, const Hashed& b) {
  return a.hash != b.hash ? a.hash < b.hash : a.at < b.at;
}

void FindClashes(const PackEntry* const* order, int count,
                 const PackTable* table, int before,
                 const PackEntry** clashes) {
  // Table entries first, then the names in order: `at` tells them apart.
  Hashed hashed[2 * TableCapacity];
  int total = 0;
  for (int k = 0; k < before; ++k) {
    hashed[total++] = {NameHash(table->entries[k].stored, true), k};
  }
  for (int i = 0; i < count; ++i) {
    clashes[i] = nullptr;
    hashed[total++] = {NameHash(order[i]->stored, true), before + i};
  }
  std::sort(hashed, hashed + total, HashOrder);
  for (int start = 0, end = 0; start < total; start = end) {
    while (end < total && hashed[end].hash == hashed[start].hash) ++end;
    for (int n = start; n < end; ++n) {
      if (hashed[n].at < before) continue;
      const int i = hashed[n].at - before;
      const PackEntry* other = nullptr;
      for (int m = start; other == nullptr && m < n; ++m) {
        const int k = hashed[m].at - before;
        if (k >= 0 && clashes[k] == nullptr &&
            ClashingStored(*order[i], *order[k])) {
          other = order[k];
        }
      }
      for (int m = start; other == nullptr && m < end && hashed[m].at < before;
           ++m) {
        const PackEntry& entry = table->entries[hashed[m].at];
        if (ClashingStored(*order[i], entry)) other = &entry;
      }
      clashes[i] = other;
    }
  }
}
