// SPDX-License-Identifier: MIT
#include "unpack/unpacked_entries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/entry_rule.h"
#include "archive/stored_name.h"
#include "common/control_escape.h"
#include "common/report.h"
#include "common/texts.h"
#include "display/shown_name.h"
#include "platform/display_names.h"
#include "platform/native_names.h"
#include "platform/path_join.h"
#include "platform/save_path.h"
#include "platform/save_root.h"
#include "platform/streams.h"

namespace unpack {

namespace {

// A native path may take three bytes for every stored one (a half-width
// katakana becomes three UTF-8 bytes).
constexpr std::size_t NativeBytesPerStored = 3;

// A block of NativeNames: a few hundred names, and few enough bytes that
// the last block's unused end costs little.
constexpr std::size_t NameBlockBytes = 16 * 1024;

}  // namespace

// Copies the name and its terminating zero into the current block and hands out a pointer to the
// copy. Blocks are added but never resized here, so pointers given out earlier stay valid when a
// new block starts; they last only as long as the blocks do.
const char* NativeNames::Keep(const char* name, std::size_t length) {
  // The zero counts too: a 5-byte name needs 6 bytes, and with 5 left a new block starts and the
  // old one's tail stays unused. A name longer than a block gets one of exactly its own size.
  if (length + 1 > left_) {
    const std::size_t size = std::max(length + 1, NameBlockBytes);
    blocks_.emplace_back(new char[size]);
    at_ = blocks_.back().get();
    left_ = size;
  }
  char* kept = at_;
  std::memcpy(kept, name, length);
  kept[length] = 0;
  at_ += length + 1;
  left_ -= length + 1;
  return kept;
}

// False means that no name is left below the stripped levels. True does not mean the entry can be
// written: its fault may be set, here or earlier. The stored name stays whole; only the native
// path is made anew from what remains.
bool StripLeadingLevels(UnpackedEntry* entry, int levels,
                        NativeNames* natives) {
  if (levels <= 0) return true;
  const std::string& stored = entry->stored;
  std::size_t at = 0;
  const auto skipSeparators = [&] {
    while (at < stored.size() &&
           format::IsNameSeparator(static_cast<unsigned char>(stored[at]))) {
      ++at;
    }
  };
  // Leading separators make no level of their own, and a run of them counts as one: with one level
  // stripped, "/a//b" leaves "b".
  skipSeparators();
  for (int level = 0; level < levels && at < stored.size(); ++level) {
    while (at < stored.size() &&
           !format::IsNameSeparator(static_cast<unsigned char>(stored[at]))) {
      const unsigned char byte = static_cast<unsigned char>(stored[at]);
      // A double-byte character is stepped over whole, so that its second byte is not tested as a
      // separator.
      at += platform::IsLeadByte(byte) && at + 1 < stored.size() ? 2 : 1;
    }
    skipSeparators();
  }
  if (at >= stored.size()) return false;
  // An entry that got no native path keeps its fault, and none is made for it here.
  if (*entry->native == 0) return true;
  std::vector<char> native(NativeBytesPerStored * (stored.size() - at) + 1);
  if (platform::StoredNameToNative(stored.c_str() + at, native.data(),
                                   native.size())) {
    entry->native = natives->Keep(native.data(), std::strlen(native.data()));
  } else {
    entry->native = "";
    entry->fault = EntryFault::NameTooLong;
  }
  return true;
}

EntryFault RangeFault(const UnpackedEntry& entry, std::uint64_t length) {
  // The end as the index gives it, modulo 2^32: the rule the dialogue's
  // copy applies too.
  const EntryFault reversed = CheckRange(
      entry.offset, static_cast<std::uint32_t>(entry.offset + entry.size));
  if (reversed != EntryFault::None) return reversed;
  // Added in 64 bits, so the sum cannot wrap. An entry may end exactly at the archive's end: with
  // a length of 100, offset 60 and size 40 pass, size 41 does not.
  if (std::uint64_t{entry.offset} + entry.size > length) {
    return EntryFault::ArchiveShort;
  }
  return EntryFault::None;
}

// Expects the entries to be filled in already. An entry with a range fault still gets its native
// path, so its failure can be told by that path.
void UnpackEntries(reader::ReadArchive* read, const char* dirPath,
                   UnpackedArchive* archive) {
  archive->stream = std::move(read->stream);
  archive->length = read->length;
  std::vector<char> native;
  for (UnpackedEntry& entry : archive->entries) {
    if (!entry.whole) {
      entry.fault = EntryFault::NameTooLong;
    } else if (format::NameLeadsOutside(
                   entry.stored.c_str(), entry.leadsOutside, dirPath,
                   platform::PathsResolveByWindowsRules())) {
      entry.fault = EntryFault::LeadsOutside;
    } else {
      const std::size_t room = NativeBytesPerStored * entry.stored.size() + 1;
      native.resize(std::max(native.size(), room));
      if (platform::StoredNameToNative(entry.stored.c_str(), native.data(),
                                       room)) {
        entry.native =
            archive->natives.Keep(native.data(), std::strlen(native.data()));
        entry.fault = RangeFault(entry, archive->length);
      } else {
        entry.fault = EntryFault::NameTooLong;
      }
    }
  }
}

std::string NativePathBelow(const char* dirPath, const std::string& native) {
  std::string path(dirPath);
  // The separator is added only where the directory lacks one. An empty `native` thus gives the
  // prefix that every path below it starts with.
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
  if (*entry.native == 0 || entry.fault == EntryFault::LeadsOutside) {
    display::ReportStoredFailure(entry.stored.c_str(), text);
  } else {
    common::ReportFailure(OutputPathOf(dirPath, entry).c_str(), text);
  }
}

std::string ShownNative(const std::string& native) {
  std::vector<char> shown(common::EscapedCapacity(native.size()));
  common::EscapeControlBytes(native.c_str(), shown.data(), shown.size());
  // Copied up to the terminating zero, which drops the buffer's spare room.
  return shown.data();
}

bool TakesStoredName(common::NameFilter* filter, const char* stored) {
  return filter->Takes(stored);
}

}  // namespace unpack
