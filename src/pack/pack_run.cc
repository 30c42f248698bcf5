// SPDX-License-Identifier: MIT
#include "pack/pack_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/entry_rule.h"
#include "archive/index_encoder.h"
#include "display/index_report.h"
#include "display/shown_name.h"
#include "common/name_filter.h"
#include "common/run_events.h"
#include "common/texts.h"
#include "pack/archive_output.h"
#include "pack/name_clash.h"
#include "pack/original_index.h"
#include "pack/pack_table.h"
#include "pack/tree_walk.h"
#include "platform/display_names.h"
#include "platform/memory.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/save_root.h"

namespace pack {

namespace {

bool AnyFile(const PackEntry&) { return true; }

// The refusal of a name that is one file on Windows with `other`'s: a file
// under the directory by its path, an original's entry by its stored name.
std::string SameFileText(const PackEntry& other) {
  std::string shown = other.native != nullptr ? other.native : "";
  if (shown.empty()) {
    char stored[display::DisplayNameCapacity];
    display::DisplayStoredName(other.stored, stored, sizeof stored);
    shown = stored;
  }
  std::vector<char> text(std::strlen(common::SameFileOnWindowsFormat) +
                         shown.size() + 1);
  std::snprintf(text.data(), text.size(), common::SameFileOnWindowsFormat,
                shown.c_str());
  return text.data();
}

// The files of `files` for which `wanted` holds, in StoredOrder, into
// `order`, refusing names that cannot be written and stored names that
// clash, also with entries already in `table`; returns how many are kept.
int OrderFiles(common::RunEvents* events, const PackTable* files,
               bool (*wanted)(const PackEntry&), const PackTable* table,
               const PackEntry** order, bool* refused) {
  int count = 0;
  for (int i = 0; i < files->count; ++i) {
    const PackEntry& file = files->entries[i];
    if (!wanted(file)) continue;
    if (file.fault != PackFault::None) {
      ReportPackFault(events, file.native, file.fault);
      *refused = true;
      continue;
    }
    order[count++] = &file;
  }
  std::sort(order, order + count, StoredOrder);
  const PackEntry* clashes[format::TableCapacity];
  FindClashes(order, count, table, table->count, clashes);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const PackEntry* other = clashes[i];
    if (other == nullptr) {
      order[kept++] = order[i];
      continue;
    }
    if (SameStored(*order[i], *other)) {
      ReportPackFault(events, order[i]->native, PackFault::SameStoredName);
    } else {
      events->Failure(
          order[i]->native,
          common::FaultEvent{PackFaultText(PackFault::SameFileOnWindows).kind,
                             SameFileText(*other).c_str(), 0});
    }
    *refused = true;
  }
  return kept;
}

// Appends the files of `files` for which `wanted` holds to `table`, in
// StoredOrder, refused as OrderFiles refuses them.
bool AppendInOrder(common::RunEvents* events, PackTable* files,
                   bool (*wanted)(const PackEntry&), PackTable* table) {
  const PackEntry* order[format::TableCapacity] = {};
  bool refused = false;
  const int kept = OrderFiles(events, files, wanted, table, order, &refused);
  for (int i = 0; i < kept; ++i) {
    if (table->count == format::TableCapacity) {
      ReportPackFault(events, order[i]->native, PackFault::TooManyEntries);
      refused = true;
      continue;
    }
    PackEntry& placed = table->entries[table->count];
    // Where --prune dropped every entry, the first place's longer lead
    // still stays with the place.
    unsigned char lead[format::FirstLeadLength];
    std::memcpy(lead, placed.lead, sizeof lead);
    placed = *order[i];
    if (table->count == 0) {
      std::memcpy(placed.lead + format::LeadLengthOf(1),
                  lead + format::LeadLengthOf(1),
                  format::FirstLeadLength - format::LeadLengthOf(1));
    }
    ++table->count;
  }
  return !refused;
}

// Puts the files of `files` in StoredOrder where they are, refused as
// OrderFiles refuses them, and leaves out the refused: the walk's table
// becomes the archive's, and no second table of 3000 entries is filled.
bool OrderInPlace(common::RunEvents* events, PackTable* files,
                  const PackTable* empty) {
  const PackEntry* order[format::TableCapacity] = {};
  bool refused = false;
  const int kept = OrderFiles(events, files, AnyFile, empty, order, &refused);
  // Entry k comes from `from[k]`; the entries left out follow the kept
  // ones, so that `from` is a permutation, moved one cycle at a time.
  int from[format::TableCapacity];
  bool taken[format::TableCapacity] = {};
  for (int k = 0; k < kept; ++k) {
    from[k] = static_cast<int>(order[k] - files->entries);
    taken[from[k]] = true;
  }
  for (int i = 0, k = kept; i < files->count; ++i) {
    if (!taken[i]) from[k++] = i;
  }
  bool placed[format::TableCapacity] = {};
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
  // The first file, in the walk's order, under each key.
  std::unordered_map<std::string, PackEntry*> byKey;
  for (int k = 0; k < files->count; ++k) {
    byKey.emplace(NativeKey(files->entries[k].native), &files->entries[k]);
  }
  char native[platform::NativePathLimit];
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (!platform::StoredNameToNative(entry.stored, native, sizeof native)) {
      continue;
    }
    const auto found = byKey.find(NativeKey(native));
    if (found == byKey.end()) continue;
    PackEntry& file = *found->second;
    entry.source = Source::File;
    entry.native = file.native;
    entry.size = file.size;
    file.taken = true;
  }
}


// Drops the entries no file under the directory gave, with a note each.
void PruneUntaken(common::RunEvents* events, PackTable* table,
                  const char* original) {
  int kept = 0;
  for (int i = 0; i < table->count; ++i) {
    PackEntry& entry = table->entries[i];
    if (entry.source == Source::Original) {
      events->Note(
          display::DescribeArchiveEntry(original, i, entry.stored).c_str(),
          common::PrunedEntryText);
      continue;
    }
    if (kept != i) {
      // The first entry's lead is a byte longer: it stays with the place.
      unsigned char lead[format::FirstLeadLength];
      std::memcpy(lead, table->entries[kept].lead, sizeof lead);
      table->entries[kept] = entry;
      if (kept == 0) {
        std::memcpy(table->entries[0].lead + format::LeadLengthOf(1),
                    lead + format::LeadLengthOf(1),
                    format::FirstLeadLength - format::LeadLengthOf(1));
      }
    }
    ++kept;
  }
  table->count = kept;
}

// An entry kept from the original whose range begins inside its index
// gets those index bytes, as unpacking it gives them: told, as --test
// tells it, and kept, so the new archive unpacks as the original does.
void NoteEntriesInsideIndex(common::RunEvents* events, const PackTable* table,
                            const char* original) {
  if (table->count == 0) return;
  const std::uint32_t indexEnd = table->entries[0].originalOffset;
  const std::string text =
      std::string(common::EntryInsideIndexText) + common::InsideIndexKeptText;
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (entry.source != Source::Original ||
        !format::BeginsInsideIndex(entry.originalOffset, entry.size,
                                   indexEnd)) {
      continue;
    }
    events->Note(
        display::DescribeArchiveEntry(original, i, entry.stored).c_str(),
        text.c_str());
  }
}

// An entry kept from the original must have all its bytes there: the
// `length` of the file its index was read from.
bool CheckOriginalRanges(common::RunEvents* events, const PackTable* table,
                         const char* original, std::uint64_t length) {
  for (int i = 0; i < table->count; ++i) {
    const PackEntry& entry = table->entries[i];
    if (entry.source != Source::Original) continue;
    if (entry.originalOffset + entry.size > length) {
      ReportPackFault(
          events,
          display::DescribeArchiveEntry(original, i, entry.stored).c_str(),
          PackFault::PastArchiveEnd);
      return false;
    }
  }
  return true;
}

// What --totals tells of an archive written whole from `table`.
bool Counted(bool written, const PackTable* table, const PackOptions& options) {
  if (!written || options.totals == nullptr) return written;
  std::uint64_t nameBytes = 0;
  std::uint64_t dataBytes = 0;
  for (int i = 0; i < table->count; ++i) {
    nameBytes += table->entries[i].storedLength;
    dataBytes += table->entries[i].size;
  }
  options.totals->counted = true;
  options.totals->entries = table->count;
  options.totals->bytes =
      format::IndexLength(table->count, nameBytes) + dataBytes;
  return true;
}

// The job's two tables: the archive's entries and the files found.
struct Tables {
  PackTableGuard table{ObtainPackTable()};
  PackTableGuard files{ObtainPackTable()};
  bool Held(common::RunEvents* events) const {
    if (table != nullptr && files != nullptr) return true;
    ReportPackFault(events, nullptr, PackFault::NoMemoryForTables);
    return false;
  }
};

// The options' events, or no one's.
common::RunEvents* EventsOf(const PackOptions& options) {
  static common::IgnoredEvents ignored;
  return options.events != nullptr ? options.events : &ignored;
}

// Every refused file is reported before the job gives up: the walk's, then
// those of the names.
bool PackTables(const Tables& tables, const char* root, const char* target,
                const PackOptions& options) {
  PackTable* files = tables.files.get();
  common::RunEvents* events = EventsOf(options);
  const bool walked = WalkTree(root, target, files, options.filter,
                               options.outsideLinks, events);
  const bool ordered = OrderInPlace(events, files, tables.table.get());
  if (!walked || !ordered) return false;
  if (files->count == 0) {
    ReportPackFault(events, root, PackFault::NoFile);
    return false;
  }
  return PlaceEntries(files, events) &&
         Counted(WriteArchive(files, root, nullptr, target, options), files,
                 options);
}

bool RepackTables(const Tables& tables, const char* original,
                  const char* root, const char* target,
                  const PackOptions& options) {
  PackTable* table = tables.table.get();
  PackTable* files = tables.files.get();
  reader::WalkStop stop;
  std::uint64_t length = 0;
  const reader::IndexRead read =
      ReadIndexIntoTable(original, table, &stop, &length);
  if (read != reader::IndexRead::Read) {
    display::ReportIndexRead(original, read, stop);
    return false;
  }
  common::RunEvents* events = EventsOf(options);
  bool refused = !WalkTree(root, target, files, options.filter,
                           options.outsideLinks, events);
  TakeFiles(table, files);
  // Pruning drops every entry the note would name, and renumbers.
  if (options.prune) {
    PruneUntaken(events, table, original);
  } else {
    NoteEntriesInsideIndex(events, table, original);
  }
  const int firstAppended = table->count;
  if (options.newFiles == NewFiles::Append) {
    refused = !AppendInOrder(events, files, UntakenFile, table) || refused;
  } else {
    for (int k = 0; k < files->count; ++k) {
      if (files->entries[k].taken) continue;
      ReportPackFault(events, files->entries[k].native,
                      PackFault::NotInOriginal);
      refused = true;
    }
  }
  if (refused || !CheckOriginalRanges(events, table, original, length)) {
    return false;
  }
  // Told only once the job goes on: a refused one adds nothing.
  for (int i = firstAppended; i < table->count; ++i) {
    events->Note(table->entries[i].native, common::AppendedFileText);
  }
  return PlaceEntries(table, events) &&
         Counted(WriteArchive(table, root, original, target, options), table,
                 options);
}

}  // namespace

bool PackDirectory(const char* root, const char* target,
                   const PackOptions& options) {
  const Tables tables;
  return tables.Held(EventsOf(options)) &&
         PackTables(tables, root, target, options);
}

bool RepackLike(const char* original, const char* root, const char* target,
                const PackOptions& options) {
  const Tables tables;
  return tables.Held(EventsOf(options)) &&
         RepackTables(tables, original, root, target, options);
}

}  // namespace pack
