// SPDX-License-Identifier: MIT
#include "arcpack/diff_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "arcpack/archive_read.h"
#include "common/name_keys.h"
#include "common/report.h"
#include "common/texts.h"
#include "pack/pack_table.h"
#include "platform/directory_listing.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/standard_streams.h"
#include "unpack/unpacked_entries.h"

namespace arcpack {

namespace {

// A higher code outranks a lower one: a difference raises 0 to 1, and anything left uncompared
// makes the result 2, whatever else was found.
constexpr int ExitSame = 0;
constexpr int ExitDiffers = 1;
constexpr int ExitNotCompared = 2;

// Bytes compared at a time, of the entry and of the file each.
constexpr std::size_t CompareChunk = 256 * 1024;

// Changed also covers a size that differs, and Missing a path that opens as something other than a
// regular file.
enum class Comparison { Same, Changed, Missing, Unreadable };

// The stream is borrowed from the unpacked archive, which must outlive this. Both buffers must
// hold CompareChunk bytes, since CompareBytes reads up to that many into each.
struct Comparer {
  platform::Stream* archive;
  std::vector<unsigned char> fromArchive;
  std::vector<unsigned char> fromFile;
};

// `error` gets the system's reason for Unreadable (0 when the archive
// ended inside the entry).
Comparison CompareBytes(Comparer* comparer, const unpack::UnpackedEntry& entry,
                        platform::Stream* file, int* error) {
  // `position` runs through the archive and `done` through the file, in step. An entry of 600 KiB
  // is compared as 256, 256 and 88 KiB; an empty one skips the loop and is Same.
  std::uint64_t position = entry.offset;
  std::uint64_t done = 0;
  while (done < entry.size) {
    const std::uint64_t left = entry.size - done;
    const std::size_t chunk =
        left < CompareChunk ? static_cast<std::size_t>(left) : CompareChunk;
    const platform::Transfer fromArchive = platform::ReadBytesAt(
        comparer->archive, position, comparer->fromArchive.data(), chunk);
    if (fromArchive.bytes != chunk) {
      *error = fromArchive.error;
      return Comparison::Unreadable;
    }
    const platform::Transfer fromFile =
        platform::ReadBytesAt(file, done, comparer->fromFile.data(), chunk);
    // The error is looked at before the count, so that a failed read is not taken for a file that
    // shrank.
    if (fromFile.error != 0) {
      *error = fromFile.error;
      return Comparison::Unreadable;
    }
    if (fromFile.bytes != chunk) {
      return Comparison::Changed;  // it shrank meanwhile
    }
    if (std::memcmp(comparer->fromArchive.data(), comparer->fromFile.data(),
                    chunk) != 0) {
      return Comparison::Changed;
    }
    position += chunk;
    done += chunk;
  }
  return Comparison::Same;
}

// `error` gets the system's reason for Unreadable, where it gave one.
Comparison Compare(Comparer* comparer, const char* dir,
                   const unpack::UnpackedEntry& entry, int* error) {
  *error = 0;
  const std::string path = OutputPathOf(dir, entry);
  // The file compared is the file measured: opened once, measured open.
  int openError = 0;
  const platform::StreamGuard file(
      platform::OpenNativeBytesForReading(path.c_str(), &openError));
  if (file == nullptr) {
    // Nothing is read from it: the path only picks the words.
    std::uint64_t size = 0;
    if (!platform::NativeFileSize(path.c_str(), &size, error)) {
      // A file that a directory hides from this user is not missing.
      if (*error == 0 || *error == ENOENT || *error == ENOTDIR) {
        *error = 0;
        return Comparison::Missing;
      }
      return Comparison::Unreadable;
    }
    // A size that differs proves the change even though the file cannot be opened. With equal
    // sizes only the bytes could tell, so the reason the open failed is handed back.
    if (size != entry.size) return Comparison::Changed;
    *error = openError;
    return Comparison::Unreadable;
  }
  std::uint64_t size = 0;
  if (platform::KindOfOpenFile(file.get(), &size) !=
      platform::FileKind::Regular) {
    return Comparison::Missing;
  }
  // CompareBytes reads just `entry.size` bytes of the file, so a longer file with the same
  // beginning has to be caught here.
  if (size != entry.size) return Comparison::Changed;
  return CompareBytes(comparer, entry, file.get(), error);
}

void ShowDifference(const char* label, const std::string& native) {
  platform::WriteOutputText(
      (label + unpack::ShownNative(native) + "\n").c_str());
}

// Every file below `dir`, as native paths relative to it; false, after
// reporting each directory that could not be read, when there was one.
bool ListFiles(const std::string& dir, const std::string& relative,
               std::vector<std::string>* files) {
  const std::string here =
      relative.empty() ? dir : unpack::NativePathBelow(dir.c_str(), relative);
  int error = 0;
  const platform::ListingGuard listing(
      platform::OpenDirectoryListing(here.c_str(), &error));
  if (listing == nullptr) {
    common::ReportFailureWithReason(here.c_str(),
                                    common::DirectoryUnreadableText, error);
    return false;
  }
  bool read = true;
  platform::DirectoryItem item;
  while (platform::NextDirectoryItem(listing.get(), &item)) {
    // At the top the item's name stands alone; below directory "a", the item "b" becomes "a", the
    // native separator and "b".
    const std::string below =
        relative.empty() ? std::string(item.name)
                         : relative + platform::NativeSeparator() + item.name;
    // Items of other kinds are neither listed nor entered, so they are not shown as extra.
    if (item.kind == platform::ItemKind::File) {
      files->push_back(below);
    } else if (item.kind == platform::ItemKind::Directory) {
      // The recursive call stands before `&& read`: the other way round, one unreadable directory
      // would keep later ones from being listed and reported.
      read = ListFiles(dir, below, files) && read;
    }
  }
  return read;
}

}  // namespace

// Returns 0, 1 or 2 as the constants above. Differences to the archive's entries come out in
// archive order, then the extra files in sorted order.
int DiffTree(const char* archivePath, const char* dir,
             common::NameFilter* filter, int stripLevels) {
  reader::ReadArchive read;
  unpack::UnpackedArchive archive;
  if (!ReadArchiveFor(archivePath, ArchiveUse::Unpack, &read,
                      &archive.entries)) {
    return ExitNotCompared;
  }
  UnpackEntries(&read, dir, &archive);
  std::vector<bool> taken(archive.entries.size());
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    // Levels are stripped only from entries the filter takes; an entry refused by either step
    // stays out of the comparison.
    taken[i] =
        unpack::TakesStoredName(filter, archive.entries[i].stored.c_str()) &&
        StripLeadingLevels(&archive.entries[i], stripLevels, &archive.natives);
  }
  // Has to follow the loop above, which puts every entry to the filter. A false result does not
  // stop the comparison, but makes the exit code 2.
  bool uncompared = !ReportUnusedNames(*filter);
  std::vector<std::string> files;
  if (!ListFiles(dir, "", &files)) return ExitNotCompared;

  // An entry that cannot be compared leaves the answer open: stop, not
  // "no difference".
  // The last entry under a name is the one whose bytes an unpack leaves.
  // A path without a key stands for itself.
  const auto keyOf = [](const std::string& native) {
    std::string key;
    return common::NativeKeyOf(native, &key) ? key : native;
  };
  // Maps a name's key to the highest index that has it. If entries 3 and 7 share a key, 7
  // overwrites 3, and the loop below skips 3.
  std::map<std::string, std::size_t> lastUnder;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const unpack::UnpackedEntry& entry = archive.entries[i];
    if (!taken[i]) continue;
    // These two faults are reported here and get no key, so such an entry cannot displace an
    // earlier one under the same name.
    if (entry.fault == unpack::EntryFault::LeadsOutside ||
        entry.fault == unpack::EntryFault::NameTooLong) {
      ReportEntryFailure(dir, entry, EntryFaultText(entry.fault).text);
      uncompared = true;
      continue;
    }
    lastUnder[keyOf(entry.native)] = i;
  }

  Comparer comparer{archive.stream.get(), std::vector<unsigned char>(CompareChunk),
                    std::vector<unsigned char>(CompareChunk)};
  int result = ExitSame;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const unpack::UnpackedEntry& entry = archive.entries[i];
    if (!taken[i] || *entry.native == 0) continue;
    if (lastUnder[keyOf(entry.native)] != i) continue;
    // The remaining faults are reported only for the last entry under a name; one that a later
    // entry replaces is passed over silently.
    if (entry.fault != unpack::EntryFault::None) {
      ReportEntryFailure(dir, entry, EntryFaultText(entry.fault).text);
      uncompared = true;
      continue;
    }
    int error = 0;
    switch (Compare(&comparer, dir, entry, &error)) {
      case Comparison::Same:
        break;
      case Comparison::Changed:
        ShowDifference(common::DiffChangedLabel, entry.native);
        // The test keeps a 2 set by an earlier unreadable entry from dropping back to 1.
        if (result == ExitSame) result = ExitDiffers;
        break;
      case Comparison::Missing:
        ShowDifference(common::DiffMissingLabel, entry.native);
        if (result == ExitSame) result = ExitDiffers;
        break;
      case Comparison::Unreadable:
        // The joined string is a temporary that lives until the whole call ends, so its c_str()
        // stays valid inside ReportEntryFailure.
        ReportEntryFailure(dir, entry,
                           error == 0
                               ? common::CannotCompareText
                               : (std::string(common::CannotCompareText) +
                                  ": " + platform::ErrorText(error))
                                     .c_str());
        result = ExitNotCompared;
        break;
    }
  }

  // Sorted so that the output does not depend on the order in which the system lists a directory.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    // An entry with a fault reported in the loop above still has its key here, so a file under its
    // name is not called extra.
    if (lastUnder.count(keyOf(file)) != 0) continue;
    if (!filter->TakesNative(file.c_str())) continue;
    ShowDifference(common::DiffExtraLabel, file);
    if (result == ExitSame) result = ExitDiffers;
  }
  return uncompared ? ExitNotCompared : result;
}

}  // namespace arcpack
