#include "pack/pack_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/texts.h"
#include "pack/archive_output.h"
#include "pack/name_pattern.h"
#include "pack/original_index.h"
#include "pack/pack_table.h"
#include "pack/tree_walk.h"
#include "pack/unpacked_entries.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/save_root.h"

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

// How the file system tells names apart: where it ignores case, it does so
// as Windows does.
bool SameNativePath(const char* a, const char* b, bool ignoreCase) {
  if (!ignoreCase) return std::strcmp(a, b) == 0;
  return SameNameIgnoringCase(a, b, platform::IsLeadByte);
}

// Stored names that an unpacker on Windows would write to one file.
bool ClashingStored(const PackEntry& a, const PackEntry& b) {
  return SameNameIgnoringCase(a.stored, b.stored, platform::IsLeadByte);
}

// A name's hash, of its fold where case is ignored: names that are the same
// get the same hash, so only names of one hash need comparing. A fold too
// long for the room (none is) hashes as every other such one.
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

// A name by its hash, then by where it stands; sorted, names of one hash
// stand together in their first order.
struct Hashed {
  std::uint64_t hash;
  int at;
};

bool HashOrder(const Hashed& a, const Hashed& b) {
  return a.hash != b.hash ? a.hash < b.hash : a.at < b.at;
}

// For each of the `count` names of `order` (StoredOrder), the entry it
// clashes with, or nullptr: the first name before it in `order` that is
// kept, else the first of the `before` entries of `table`. A name that
// clashes is not kept.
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

bool AnyFile(const PackEntry&) { return true; }

// The files of `files` for which `wanted` holds, in StoredOrder, into
// `order`, refusing names that cannot be written and stored names that
// clash, also with entries already in `table`; returns how many are kept.
int OrderFiles(const PackTable* files, bool (*wanted)(const PackEntry&),
               const PackTable* table, const PackEntry** order,
               bool* refused) {
  int count = 0;
  for (int i = 0; i < files->count; ++i) {
    const PackEntry& file = files->entries[i];
    if (!wanted(file)) continue;
    if (file.problem != Refusal::None) {
      ReportRefusal(file.native, file.problem);
      *refused = true;
      continue;
    }
    order[count++] = &file;
  }
  std::sort(order, order + count, StoredOrder);
  const PackEntry* clashes[TableCapacity];
  FindClashes(order, count, table, table->count, clashes);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const PackEntry* other = clashes[i];
    if (other == nullptr) {
      order[kept++] = order[i];
      continue;
    }
    ReportRefusal(order[i]->native, SameStored(*order[i], *other)
                                        ? Refusal::SameStoredName
                                        : Refusal::SameNameButCase);
    *refused = true;
  }
  return kept;
}

// Appends the files of `files` for which `wanted` holds to `table`, in
// StoredOrder, refused as OrderFiles refuses them.
bool AppendInOrder(PackTable* files, bool (*wanted)(const PackEntry&),
                   PackTable* table) {
  const PackEntry* order[TableCapacity];
  bool refused = false;
  const int kept = OrderFiles(files, wanted, table, order, &refused);
  for (int i = 0; i < kept; ++i) {
    if (table->count == TableCapacity) {
      ReportRefusal(order[i]->native, Refusal::TooManyEntries);
      refused = true;
      continue;
    }
    table->entries[table->count++] = *order[i];
  }
  return !refused;
}

// Puts the files of `files` in StoredOrder where they are, refused as
// OrderFiles refuses them, and leaves out the refused: the walk's table
// becomes the archive's, and no second table of 3000 entries is filled.
bool OrderInPlace(PackTable* files, const PackTable* empty) {
  const PackEntry* order[TableCapacity];
  bool refused = false;
  const int kept = OrderFiles(files, AnyFile, empty, order, &refused);
  // Entry k comes from `from[k]`; the entries left out follow the kept
  // ones, so that `from` is a permutation, moved one cycle at a time.
  int from[TableCapacity];
  bool taken[TableCapacity] = {};
  for (int k = 0; k < kept; ++k) {
    from[k] = static_cast<int>(order[k] - files->entries);
    taken[from[k]] = true;
  }
  for (int i = 0, k = kept; i < files->count; ++i) {
    if (!taken[i]) from[k++] = i;
  }
  bool placed[TableCapacity] = {};
  for (int k = 0; k < files->count; ++k) {
    if (placed[k]) continue;
    placed[k] = true;
    if (from[k] == k) continue;
    const PackEntry moving = files->entries[k];
    int at = k;
    for (; from[at] != k; at = from[at]) {
      files->entries[at] = files->entries[from[at]];
      placed[from[at]] = true;
    }
    files->entries[at] = moving;
  }
  files->count = kept;
  return !refused;
}

bool UntakenFile(const PackEntry& file) { return !file.taken; }

// Gives each entry of `table` the file under the packed directory that it
// unpacks to, where there is one.
void TakeFiles(PackTable* table, PackTable* files) {
  const bool ignoreCase = platform::NamesIgnoreCase();
  Hashed hashed[TableCapacity];
  for (int k = 0; k < files->count; ++k) {
    hashed[k] = {NameHash(files->entries[k].native, ignoreCase), k};
  }
  std::sort(hashed, hashed + files->count, HashOrder);
  char native[platform::NativePathLimit];
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (!platform::StoredNameToNative(entry.stored, native, sizeof native)) {
      continue;
    }
    // The first file, in the walk's order, that it unpacks to.
    const Hashed wanted{NameHash(native, ignoreCase), -1};
    for (const Hashed* at = std::lower_bound(hashed, hashed + files->count,
                                             wanted, HashOrder);
         at != hashed + files->count && at->hash == wanted.hash; ++at) {
      PackEntry& file = files->entries[at->at];
      if (!SameNativePath(file.native, native, ignoreCase)) continue;
      entry.source = Source::File;
      std::memcpy(entry.native, file.native, std::strlen(file.native) + 1);
      entry.size = file.size;
      file.taken = true;
      break;
    }
  }
}

std::string EntryWhat(const char* archive, int index, const char* stored);

// Drops the entries no file under the directory gave, with a note each.
void PruneUntaken(PackTable* table, const char* original) {
  int kept = 0;
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (entry.source == Source::Original) {
      ReportNote(EntryWhat(original, i, entry.stored).c_str(),
                 PrunedEntryText);
      continue;
    }
    if (kept != i) {
      // The first entry's lead is a byte longer: it stays with the place.
      unsigned char lead[FirstLeadLength];
      std::memcpy(lead, table->entries[kept].lead, sizeof lead);
      table->entries[kept] = entry;
      if (kept == 0) {
        std::memcpy(table->entries[0].lead + LeadLengthOf(1),
                    lead + LeadLengthOf(1),
                    FirstLeadLength - LeadLengthOf(1));
      }
    }
    ++kept;
  }
  table->count = kept;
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
      char shown[4 * PathCapacity];
      platform::StoredNameForDisplay(entry.stored, shown, sizeof shown);
      char what[platform::NativePathLimit + sizeof shown + 64];
      std::snprintf(what, sizeof what, OriginalEntryFormat, original, i + 1,
                    shown);
      ReportFailure(what, PastArchiveEndText);
      return false;
    }
  }
  return true;
}

// Every refused file is reported before the job gives up: the walk's, then
// those of the names.
bool PackTables(const PackTable* empty, PackTable* files, const char* root,
                const char* target, const PackOptions& options) {
  const bool walked = WalkTree(root, target, files, options.filter);
  const bool ordered = OrderInPlace(files, empty);
  if (!walked || !ordered) return false;
  if (files->count == 0) {
    ReportFailure(root, NoFileToPackText);
    return false;
  }
  return PlaceEntries(files) &&
         WriteArchive(files, root, nullptr, target, options);
}

bool RepackTables(PackTable* table, PackTable* files, const char* original,
                  const char* root, const char* target, bool add,
                  const PackOptions& options) {
  OriginalTrouble trouble;
  const OriginalRead read = ReadOriginalIndex(original, table, &trouble);
  if (read != OriginalRead::Read) {
    ReportOriginalRead(original, read, trouble);
    return false;
  }
  bool refused = !WalkTree(root, target, files, options.filter);
  TakeFiles(table, files);
  if (options.prune) PruneUntaken(table, original);
  if (add) {
    refused = !AppendInOrder(files, UntakenFile, table) || refused;
  } else {
    for (int k = 0; k < files->count; ++k) {
      if (files->entries[k].taken) continue;
      ReportRefusal(files->entries[k].native, Refusal::NotInOriginal);
      refused = true;
    }
  }
  if (refused || !CheckOriginalRanges(table, original)) return false;
  return PlaceEntries(table) &&
         WriteArchive(table, root, original, target, options);
}

struct Tables {
  PackTableGuard table{ObtainPackTable()};
  PackTableGuard files{ObtainPackTable()};
  bool Held() const {
    if (table != nullptr && files != nullptr) return true;
    ReportFailure(nullptr, NoMemoryForTablesText);
    return false;
  }
};

// A directory, a pipe or a device given as the archive is named as such,
// not taken for an archive with a broken index. Gives the file's length.
bool ArchiveFileLength(const char* archive, std::uint64_t* length) {
  int error = 0;
  switch (platform::NativeFileKind(archive, &error)) {
    case platform::PathKind::Missing:
      ReportFailureWithReason(archive, CannotOpenArchiveText, error);
      return false;
    case platform::PathKind::Directory:
      ReportFailure(archive, IsDirectoryText);
      return false;
    case platform::PathKind::Other:
      ReportFailure(archive, ArchiveNotRegularText);
      return false;
    case platform::PathKind::Regular:
      break;
  }
  if (!platform::NativeFileSize(archive, length)) {
    ReportFailure(archive, CannotTellSizeText);
    return false;
  }
  return true;
}

// "ARCHIVE, entry N (NAME)", as reports name an entry.
std::string EntryWhat(const char* archive, int index, const char* stored) {
  char shown[DisplayNameCapacity];
  DisplayStoredName(stored, shown, sizeof shown);
  char what[platform::NativePathLimit + sizeof shown + 64];
  std::snprintf(what, sizeof what, OriginalEntryFormat, archive, index + 1,
                shown);
  return what;
}

void AppendJsonString(std::string* line, const char* text) {
  static const char digits[] = "0123456789abcdef";
  line->push_back('"');
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      line->push_back('\\');
      line->push_back(static_cast<char>(byte));
    } else if (byte < 0x20 || byte == 0x7F) {
      line->append("\\u00");
      line->push_back(digits[byte >> 4]);
      line->push_back(digits[byte & 0xF]);
    } else {
      line->push_back(static_cast<char>(byte));
    }
  }
  line->push_back('"');
}

std::string JsonLine(int index, const PackEntry& entry, bool pastEnd) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers,
                "{\"number\":%d,\"offset\":%lu,\"size\":%lu,\"name\":",
                index + 1, static_cast<unsigned long>(entry.originalOffset),
                static_cast<unsigned long>(entry.size));
  std::string line = numbers;
  char utf8[4 * PathCapacity];
  if (platform::StoredNameToUtf8(entry.stored, utf8, sizeof utf8)) {
    AppendJsonString(&line, utf8);
  } else {
    static const char digits[] = "0123456789abcdef";
    line += "null,\"stored_hex\":\"";
    for (std::uint32_t i = 0; i < entry.storedLength; ++i) {
      const auto byte = static_cast<unsigned char>(entry.stored[i]);
      line.push_back(digits[byte >> 4]);
      line.push_back(digits[byte & 0xF]);
    }
    line.push_back('"');
  }
  if (pastEnd) line += ",\"past_end\":true";
  line += "}\n";
  return line;
}

void WriteListedEntry(int index, const PackEntry& entry, ListForm form,
                      bool pastEnd) {
  switch (form) {
    case ListForm::Lines: {
      char shown[DisplayNameCapacity];
      ListedStoredName(entry.stored, shown, sizeof shown);
      char line[sizeof shown + 64];
      std::snprintf(line, sizeof line, ListLineFormat, index + 1,
                    static_cast<unsigned long>(entry.originalOffset),
                    static_cast<unsigned long>(entry.size), shown);
      platform::WriteOutputText(line);
      return;
    }
    case ListForm::NullEnded: {
      char shown[4 * PathCapacity];
      platform::StoredNameForDisplay(entry.stored, shown, sizeof shown);
      platform::WriteOutputBytes(shown, std::strlen(shown) + 1);
      return;
    }
    case ListForm::Json:
      platform::WriteOutputText(JsonLine(index, entry, pastEnd).c_str());
      return;
  }
}


void ReportCount(int count) {
  char line[64];
  std::snprintf(line, sizeof line, ListCountFormat, count,
                count == 1 ? ListOneEntry : ListEntries);
  platform::WriteErrorText(line);
}

}  // namespace

bool PackDirectory(const char* root, const char* target,
                   const PackOptions& options) {
  const Tables tables;
  return tables.Held() && PackTables(tables.table.get(), tables.files.get(),
                                     root, target, options);
}

bool RepackLike(const char* original, const char* root, const char* target,
                bool add, const PackOptions& options) {
  const Tables tables;
  return tables.Held() &&
         RepackTables(tables.table.get(), tables.files.get(), original, root,
                      target, add, options);
}

bool ListArchive(const char* archive, ListForm form, bool verbose,
                 NameFilter* filter) {
  std::uint64_t length = 0;
  if (!ArchiveFileLength(archive, &length)) return false;
  const PackTableGuard table(ObtainPackTable());
  if (table == nullptr) {
    ReportFailure(nullptr, NoMemoryForTableText);
    return false;
  }
  OriginalTrouble trouble;
  const OriginalRead read = ReadOriginalIndex(archive, table.get(), &trouble);
  if (read != OriginalRead::Read) {
    ReportOriginalRead(archive, read, trouble);
    return false;
  }
  bool sound = true;
  int listed = 0;
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (!TakesStoredName(filter, entry.stored)) continue;
    ++listed;
    const bool pastEnd = entry.originalOffset + entry.size > length;
    WriteListedEntry(i, entry, form, pastEnd);
    if (!pastEnd) continue;
    ReportFailure(EntryWhat(archive, i, entry.stored).c_str(),
                  PastArchiveEndText);
    sound = false;
  }
  if (verbose) ReportCount(listed);
  return ReportUnusedNames(*filter) && sound;
}

bool TestArchive(const char* archive, bool verbose, NameFilter* filter) {
  std::uint64_t length = 0;
  if (!ArchiveFileLength(archive, &length)) return false;
  UnpackedArchive unpacked;
  if (!ReadUnpackedArchive(archive, ".", &unpacked)) return false;
  const std::vector<UnpackedEntry>& entries = unpacked.entries;
  bool sound = true;
  const auto problem = [&](std::size_t i, const char* text) {
    ReportFailure(
        EntryWhat(archive, static_cast<int>(i), entries[i].stored.c_str())
            .c_str(),
        text);
    sound = false;
  };
  int checked = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const UnpackedEntry& entry = entries[i];
    if (!TakesStoredName(filter, entry.stored.c_str())) continue;
    ++checked;
    const EntryFault range = RangeFault(entry, length);
    if (range != EntryFault::None) problem(i, EntryFaultText(range));
    // Entry 1's offset is where the index ends.
    if (entry.size > 0 && entry.offset < entries[0].offset) {
      problem(i, EntryInsideIndexText);
    }
    const NameProblem name =
        CheckStoredName(entry.stored.c_str(), entry.stored.size(),
                        platform::IsLeadByte);
    if (name != NameProblem::None) {
      problem(i, DescribeRefusal(RefusalFor(name)));
    } else if (entry.fault == EntryFault::LeadsOutside ||
               entry.fault == EntryFault::NameTooLong) {
      problem(i, EntryFaultText(entry.fault));
    }
  }
  if (verbose) ReportCount(checked);
  return ReportUnusedNames(*filter) && sound;
}
