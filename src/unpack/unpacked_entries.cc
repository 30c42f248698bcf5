// SPDX-License-Identifier: MIT
#include "unpack/unpacked_entries.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "archive/entry_rule.h"
#include "archive/index_report.h"
#include "archive/index_walk.h"
#include "archive/shown_name.h"
#include "archive/stored_name.h"
#include "common/control_escape.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/display_names.h"
#include "platform/native_names.h"
#include "platform/path_join.h"
#include "platform/save_root.h"
#include "platform/streams.h"

namespace {

// Room for a stored name: past any path a system takes, so the system's
// own limit is the one that tells.
constexpr std::size_t NameRoom = 64 * 1024;

// A native path may take three bytes for every stored one (a half-width
// katakana becomes three UTF-8 bytes).
constexpr std::size_t NativeBytesPerStored = 3;


// Reads every entry through the walk; its result says how the walk ended.
WalkState ReadEntries(const char* dirPath, IndexWalk* walk,
                      UnpackedArchive* archive) {
  // The walk writes the name and its zero; the rest is never read, so the
  // room is left uncleared and only what names reach is touched.
  std::unique_ptr<char[]> name(new char[NameRoom]);
  IndexEntry raw{};
  raw.name = name.get();
  raw.nameCapacity = NameRoom;
  // Room for every entry the walk can yield, taken at once: the table never
  // moves while it grows, and the pages past the last entry are never
  // touched.
  archive->entries.reserve(TableCapacity);
  std::vector<char> native;
  while (NextIndexEntry(walk, &raw)) {
    UnpackedEntry entry;
    entry.offset = raw.offset;
    entry.size = raw.size;
    entry.stored.assign(raw.name);
    if (raw.nameLength >= raw.nameCapacity) {
      entry.fault = EntryFault::NameTooLong;
    } else if (EntryLeadsOutside(raw, dirPath)) {
      entry.fault = EntryFault::LeadsOutside;
    } else {
      const std::size_t room = NativeBytesPerStored * entry.stored.size() + 1;
      native.resize(std::max(native.size(), room));
      if (platform::StoredNameToNative(raw.name, native.data(), room)) {
        entry.native.assign(native.data());
        entry.fault = RangeFault(entry, archive->length);
      } else {
        entry.fault = EntryFault::NameTooLong;
      }
    }
    archive->entries.push_back(std::move(entry));
  }
  return walk->state;
}

}  // namespace

bool StripLeadingLevels(UnpackedEntry* entry, int levels) {
  if (levels <= 0) return true;
  const std::string& stored = entry->stored;
  std::size_t at = 0;
  const auto skipSeparators = [&] {
    while (at < stored.size() &&
           IsNameSeparator(static_cast<unsigned char>(stored[at]))) {
      ++at;
    }
  };
  skipSeparators();
  for (int level = 0; level < levels && at < stored.size(); ++level) {
    while (at < stored.size() &&
           !IsNameSeparator(static_cast<unsigned char>(stored[at]))) {
      const unsigned char byte = static_cast<unsigned char>(stored[at]);
      at += platform::IsLeadByte(byte) && at + 1 < stored.size() ? 2 : 1;
    }
    skipSeparators();
  }
  if (at >= stored.size()) return false;
  if (entry->native.empty()) return true;
  std::vector<char> native(NativeBytesPerStored * (stored.size() - at) + 1);
  if (platform::StoredNameToNative(stored.c_str() + at, native.data(),
                                   native.size())) {
    entry->native.assign(native.data());
  } else {
    entry->native.clear();
    entry->fault = EntryFault::NameTooLong;
  }
  return true;
}

EntryFault RangeFault(const UnpackedEntry& entry, std::uint64_t length) {
  // The end as the index gives it, modulo 2^32: the rule arcunpack's copy
  // applies too.
  const EntryFault reversed = CheckRange(
      entry.offset, static_cast<std::uint32_t>(entry.offset + entry.size));
  if (reversed != EntryFault::None) return reversed;
  if (std::uint64_t{entry.offset} + entry.size > length) {
    return EntryFault::ArchiveShort;
  }
  return EntryFault::None;
}

bool ReadUnpackedArchive(const char* archivePath, const char* dirPath,
                         UnpackedArchive* archive) {
  int openError = 0;
  archive->stream.reset(
      platform::OpenNativeBytesForReading(archivePath, &openError));
  if (archive->stream == nullptr) {
    WalkStop stop;
    stop.openError = openError;
    ReportIndexRead(archivePath, IndexRead::NotOpened, stop);
    return false;
  }
  // The entries' ranges are checked against the length, which a device or
  // a pipe does not have. The file opened is the one measured.
  if (platform::KindOfOpenFile(archive->stream.get(), &archive->length) !=
      platform::FileKind::Regular) {
    ReportFailure(archivePath, ArchiveNotRegularText);
    return false;
  }
  IndexWalk walk;
  StartIndexWalk(&walk, archive->stream.get());
  const WalkState state = ReadEntries(dirPath, &walk, archive);
  // The chunks that follow need no read-ahead, and move faster without.
  platform::DropReadAhead(archive->stream.get());
  if (state == WalkState::Complete) return true;
  WalkStop stop;
  stop.fault = walk.fault;
  stop.offset = walk.stopOffset;
  ReportIndexRead(archivePath,
                     state == WalkState::TooManyEntries
                         ? IndexRead::TooManyEntries
                         : IndexRead::Broken,
                     stop);
  return false;
}

std::string NativePathBelow(const char* dirPath, const std::string& native) {
  std::string path(dirPath);
  if (!platform::EndsInSeparator(dirPath, platform::IsDisplayLeadByte)) {
    path += platform::NativeSeparator();
  }
  path += native;
  return path;
}

std::string OutputPathOf(const char* dirPath, const UnpackedEntry& entry) {
  return NativePathBelow(dirPath, entry.native);
}

void ReportEntryFailure(const char* dirPath, const UnpackedEntry& entry,
                        const char* text) {
  if (entry.native.empty() || entry.fault == EntryFault::LeadsOutside) {
    ReportStoredFailure(entry.stored.c_str(), text);
  } else {
    ReportFailure(OutputPathOf(dirPath, entry).c_str(), text);
  }
}

std::string ShownNative(const std::string& native) {
  std::vector<char> shown(EscapedCapacity(native.size()));
  EscapeControlBytes(native.c_str(), shown.data(), shown.size());
  return shown.data();
}

bool TakesStoredName(NameFilter* filter, const char* stored) {
  return filter->Takes(stored);
}
