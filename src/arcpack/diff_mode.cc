#include "arcpack/diff_mode.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/name_keys.h"
#include "common/report.h"
#include "common/texts.h"
#include "pack/pack_table.h"
#include "platform/guards.h"
#include "platform/tree.h"
#include "unpack/unpacked_entries.h"

namespace {

constexpr int ExitSame = 0;
constexpr int ExitDiffers = 1;
constexpr int ExitNotCompared = 2;

// Bytes compared at a time, of the entry and of the file each.
constexpr std::size_t CompareChunk = 256 * 1024;

enum class Comparison { Same, Changed, Missing, Unreadable };

struct Comparer {
  platform::Stream* archive;
  std::vector<unsigned char> fromArchive;
  std::vector<unsigned char> fromFile;
};

Comparison CompareBytes(Comparer* comparer, const UnpackedEntry& entry,
                        platform::Stream* file) {
  std::uint64_t position = entry.offset;
  std::uint64_t left = entry.size;
  while (left > 0) {
    const std::size_t chunk =
        left < CompareChunk ? static_cast<std::size_t>(left) : CompareChunk;
    if (!platform::SeekTo(comparer->archive, position) ||
        platform::ReadBytes(comparer->archive, comparer->fromArchive.data(),
                            chunk) != chunk) {
      return Comparison::Unreadable;
    }
    if (platform::ReadBytes(file, comparer->fromFile.data(), chunk) != chunk) {
      return Comparison::Changed;  // it shrank meanwhile
    }
    if (std::memcmp(comparer->fromArchive.data(), comparer->fromFile.data(),
                    chunk) != 0) {
      return Comparison::Changed;
    }
    position += chunk;
    left -= chunk;
  }
  return Comparison::Same;
}

Comparison Compare(Comparer* comparer, const char* dir,
                   const UnpackedEntry& entry) {
  const std::string path = OutputPathOf(dir, entry);
  std::uint64_t size = 0;
  if (!platform::NativeFileSize(path.c_str(), &size)) {
    return Comparison::Missing;
  }
  if (size != entry.size) return Comparison::Changed;
  const platform::StreamGuard file(
      platform::OpenNativeBytesForReading(path.c_str()));
  if (file == nullptr) return Comparison::Unreadable;
  return CompareBytes(comparer, entry, file.get());
}

void ShowDifference(const char* label, const std::string& native) {
  platform::WriteOutputText((label + ShownNative(native) + "\n").c_str());
}

// Every file below `dir`, as native paths relative to it; false when a
// directory could not be read.
bool ListFiles(const std::string& dir, const std::string& relative,
               std::vector<std::string>* files) {
  const std::string here =
      relative.empty() ? dir : dir + platform::NativeSeparator() + relative;
  const platform::ListingGuard listing(
      platform::OpenDirectoryListing(here.c_str()));
  if (listing == nullptr) return false;
  bool read = true;
  platform::DirectoryItem item;
  while (platform::NextDirectoryItem(listing.get(), &item)) {
    const std::string below =
        relative.empty() ? std::string(item.name)
                         : relative + platform::NativeSeparator() + item.name;
    if (item.kind == platform::ItemKind::File) {
      files->push_back(below);
    } else if (item.kind == platform::ItemKind::Directory) {
      read = ListFiles(dir, below, files) && read;
    }
  }
  return read;
}

}  // namespace

int DiffTree(const char* archivePath, const char* dir, NameFilter* filter,
             int stripLevels) {
  UnpackedArchive archive;
  if (!ReadUnpackedArchive(archivePath, dir, &archive)) return ExitNotCompared;
  std::vector<bool> taken(archive.entries.size());
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    taken[i] = TakesStoredName(filter, archive.entries[i].stored.c_str()) &&
               StripLeadingLevels(&archive.entries[i], stripLevels);
  }
  bool uncompared = !ReportUnusedNames(*filter);
  std::vector<std::string> files;
  if (!ListFiles(dir, "", &files)) {
    ReportFailure(dir, DirectoryUnreadableText);
    return ExitNotCompared;
  }

  // An entry that cannot be compared leaves the answer open: stop, not
  // "no difference".
  // The last entry under a name is the one whose bytes an unpack leaves.
  // A path without a key stands for itself.
  const auto keyOf = [](const std::string& native) {
    std::string key;
    return NativeKeyOf(native, &key) ? key : native;
  };
  std::map<std::string, std::size_t> lastUnder;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const UnpackedEntry& entry = archive.entries[i];
    if (!taken[i]) continue;
    if (entry.fault == EntryFault::LeadsOutside ||
        entry.fault == EntryFault::NameTooLong) {
      ReportEntryFailure(dir, entry, EntryFaultText(entry.fault));
      uncompared = true;
      continue;
    }
    lastUnder[keyOf(entry.native)] = i;
  }

  Comparer comparer{archive.stream.get(), std::vector<unsigned char>(CompareChunk),
                    std::vector<unsigned char>(CompareChunk)};
  int result = ExitSame;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const UnpackedEntry& entry = archive.entries[i];
    if (!taken[i] || entry.native.empty()) continue;
    if (lastUnder[keyOf(entry.native)] != i) continue;
    if (entry.fault != EntryFault::None) {
      ReportEntryFailure(dir, entry, EntryFaultText(entry.fault));
      uncompared = true;
      continue;
    }
    switch (Compare(&comparer, dir, entry)) {
      case Comparison::Same:
        break;
      case Comparison::Changed:
        ShowDifference(DiffChangedLabel, entry.native);
        if (result == ExitSame) result = ExitDiffers;
        break;
      case Comparison::Missing:
        ShowDifference(DiffMissingLabel, entry.native);
        if (result == ExitSame) result = ExitDiffers;
        break;
      case Comparison::Unreadable:
        ReportEntryFailure(dir, entry, CannotCompareText);
        result = ExitNotCompared;
        break;
    }
  }

  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    if (lastUnder.count(keyOf(file)) != 0) continue;
    if (!filter->TakesNative(file.c_str())) continue;
    ShowDifference(DiffExtraLabel, file);
    if (result == ExitSame) result = ExitDiffers;
  }
  return uncompared ? ExitNotCompared : result;
}
