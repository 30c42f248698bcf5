#include "pack/pack_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/texts.h"
#include "pack/archive_output.h"
#include "pack/original_index.h"
#include "pack/pack_table.h"
#include "pack/tree_walk.h"

namespace {

// Directory first, then the name in it: each directory's files stay
// together, which a plain byte order of whole names would not do.
bool StoredOrder(const PackEntry* a, const PackEntry* b) {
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

unsigned char Folded(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 0x20)
                                    : byte;
}

// How the file system tells names apart: where it ignores case, ASCII
// letters match either way, but never inside a double-byte character.
bool SameNativePath(const char* a, const char* b, bool ignoreCase) {
  if (!ignoreCase) return std::strcmp(a, b) == 0;
  for (std::size_t i = 0;; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == 0 || y == 0) return x == y;
    if (platform::IsLeadByte(x)) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      if (a[i + 1] == 0) return true;
      ++i;
    } else if (Folded(x) != Folded(y)) {
      return false;
    }
  }
}

// Appends the files of `files` for which `wanted` holds to `table`, in
// StoredOrder, refusing names that cannot be written and stored names that
// clash, also with entries already in `table`.
bool AppendInOrder(PackTable* files, bool (*wanted)(const PackEntry&),
                   PackTable* table) {
  const PackEntry* order[TableCapacity];
  int count = 0;
  bool refused = false;
  for (int i = 0; i < files->count; ++i) {
    const PackEntry& file = files->entries[i];
    if (!wanted(file)) continue;
    if (file.problem != Refusal::None) {
      ReportRefusal(file.native, file.problem);
      refused = true;
      continue;
    }
    order[count++] = &file;
  }
  std::sort(order, order + count, StoredOrder);
  const int before = table->count;
  for (int i = 0; i < count; ++i) {
    bool clash = i > 0 && SameStored(*order[i], *order[i - 1]);
    for (int k = 0; !clash && k < before; ++k) {
      clash = SameStored(*order[i], table->entries[k]);
    }
    if (clash) {
      ReportRefusal(order[i]->native, Refusal::SameStoredName);
      refused = true;
      continue;
    }
    if (table->count == TableCapacity) {
      ReportRefusal(order[i]->native, Refusal::TooManyEntries);
      return false;
    }
    table->entries[table->count++] = *order[i];
  }
  return !refused;
}

bool AnyFile(const PackEntry&) { return true; }
bool UntakenFile(const PackEntry& file) { return !file.taken; }

// Gives each entry of `table` the file under the packed directory that it
// unpacks to, where there is one.
void TakeFiles(PackTable* table, PackTable* files) {
  const bool ignoreCase = platform::NamesIgnoreCase();
  char native[platform::NativePathLimit];
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (!platform::StoredNameToNative(entry.stored, native, sizeof native)) {
      continue;
    }
    for (int k = 0; k < files->count; ++k) {
      PackEntry& file = files->entries[k];
      if (!SameNativePath(file.native, native, ignoreCase)) continue;
      entry.source = Source::File;
      std::memcpy(entry.native, file.native, sizeof entry.native);
      entry.size = file.size;
      file.taken = true;
      break;
    }
  }
}

// An entry kept from the original must have all its bytes there.
bool CheckOriginalRanges(const PackTable* table, const char* original) {
  std::uint64_t length = 0;
  if (!platform::NativeFileSize(original, &length)) {
    ReportFailure(original, CannotTellSizeText);
    return false;
  }
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (entry.source != Source::Original) continue;
    if (entry.originalOffset + entry.size > length) {
      char what[PathCapacity + 64];
      std::snprintf(what, sizeof what, OriginalEntryFormat, original, i + 1,
                    entry.stored);
      ReportFailure(what, PastArchiveEndText);
      return false;
    }
  }
  return true;
}

bool PackTables(PackTable* table, PackTable* files, const char* root,
                const char* target, bool progress) {
  if (!WalkTree(root, files)) return false;
  if (!AppendInOrder(files, AnyFile, table)) return false;
  if (table->count == 0) {
    ReportFailure(root, NoFileToPackText);
    return false;
  }
  return PlaceEntries(table) &&
         WriteArchive(table, root, nullptr, target, progress);
}

bool RepackTables(PackTable* table, PackTable* files, const char* original,
                  const char* root, const char* target, bool add,
                  bool progress) {
  OriginalTrouble trouble;
  const OriginalRead read = ReadOriginalIndex(original, table, &trouble);
  if (read != OriginalRead::Read) {
    ReportOriginalRead(original, read, trouble);
    return false;
  }
  if (!WalkTree(root, files)) return false;
  TakeFiles(table, files);
  bool refused = false;
  if (add) {
    refused = !AppendInOrder(files, UntakenFile, table);
  } else {
    for (int k = 0; k < files->count; ++k) {
      if (files->entries[k].taken) continue;
      ReportRefusal(files->entries[k].native, Refusal::NotInOriginal);
      refused = true;
    }
  }
  if (refused || !CheckOriginalRanges(table, original)) return false;
  return PlaceEntries(table) &&
         WriteArchive(table, root, original, target, progress);
}

bool ObtainTables(PackTable** table, PackTable** files) {
  *table = ObtainPackTable();
  *files = ObtainPackTable();
  if (*table != nullptr && *files != nullptr) return true;
  ReleasePackTable(*table);
  ReleasePackTable(*files);
  ReportFailure(nullptr, NoMemoryForTablesText);
  return false;
}

}  // namespace

bool PackDirectory(const char* root, const char* target, bool progress) {
  PackTable* table = nullptr;
  PackTable* files = nullptr;
  if (!ObtainTables(&table, &files)) return false;
  const bool packed = PackTables(table, files, root, target, progress);
  ReleasePackTable(files);
  ReleasePackTable(table);
  return packed;
}

bool RepackLike(const char* original, const char* root, const char* target,
                bool add, bool progress) {
  PackTable* table = nullptr;
  PackTable* files = nullptr;
  if (!ObtainTables(&table, &files)) return false;
  const bool packed =
      RepackTables(table, files, original, root, target, add, progress);
  ReleasePackTable(files);
  ReleasePackTable(table);
  return packed;
}

bool ListArchive(const char* archive) {
  PackTable* table = ObtainPackTable();
  if (table == nullptr) {
    ReportFailure(nullptr, NoMemoryForTableText);
    return false;
  }
  OriginalTrouble trouble;
  const OriginalRead read = ReadOriginalIndex(archive, table, &trouble);
  if (read != OriginalRead::Read) {
    ReportOriginalRead(archive, read, trouble);
    ReleasePackTable(table);
    return false;
  }
  char line[PathCapacity + 64];
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    std::snprintf(line, sizeof line, ListLineFormat, i + 1,
                  static_cast<unsigned long>(entry.originalOffset),
                  static_cast<unsigned long>(entry.size), entry.stored);
    platform::WriteConsoleText(line);
  }
  std::snprintf(line, sizeof line, ListCountFormat, table->count,
                table->count == 1 ? ListOneEntry : ListEntries);
  platform::WriteConsoleText(line);
  ReleasePackTable(table);
  return true;
}
