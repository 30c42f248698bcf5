// SPDX-License-Identifier: MIT
// An archive as arcpack reads it, once, for every mode: the file opened and
// its measure, the header, every entry in index order, and how and where
// the index walk ended. Nothing here prints: the modes tell what it says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/format.h"
#include "archive/index_walk.h"
#include "platform/guards.h"
#include "platform/streams.h"

namespace reader {

/// How reading a whole index ended.
enum class IndexRead {
  Read,
  NotOpened,
  Broken,          // ends, or passes entry 0's data, inside the index
  TooManyEntries,  // more than TableCapacity entries
  NameTooLong,     // a name longer than the reader takes after any save path
};

/// Why and where the index walk stopped short.
struct WalkStop {
  format::WalkFault fault = format::WalkFault::None;
  std::uint64_t offset = 0;
  /// For NotOpened: the system's reason.
  int openError = 0;
};

/// One entry, as its record stores it. A mode that keeps more of each
/// entry derives its entry from this one, so that the table stays one.
struct ReadEntry {
  unsigned char lead[format::FirstLeadLength] = {};
  bool whole = true;          ///< `stored` holds every byte of the name
  bool leadsOutside = false;  ///< the byte-wise ".." rule says so
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  /// All bytes of the stored name, kept or not; no name runs past entry
  /// 0's offset, a 32-bit value.
  std::uint32_t storedLength = 0;
  std::string stored;  ///< the stored name's bytes, as far as they were kept
};

struct ReadArchive {
  /// The file opened: every measure and every byte comes from it.
  platform::StreamGuard stream;
  platform::FileKind kind = platform::FileKind::Other;
  std::uint64_t length = 0;  ///< of a regular file; 0 otherwise
  unsigned char header[format::HeaderLength] = {};
  /// The entries, where the reading was not given a table of its own.
  std::vector<ReadEntry> entries;
  IndexRead read = IndexRead::NotOpened;
  WalkStop stop;
  /// An entry read holds a name longer than ReadableNameLimit.
  bool longName = false;
};

/// Opens the archive at `nativePath` and measures the file it opened.
/// False, with `stop.openError`, when it cannot be opened.
bool OpenArchive(const char* nativePath, ReadArchive* archive);

/// Gives the room for the next entry of `table`, appended to it.
using NextReadEntry = ReadEntry* (*)(void* table);

/// Reads the whole index of an opened archive from its first byte into
/// `table`, through `next`, every name kept up to a room far past any path
/// a system takes. Returns Read, Broken or TooManyEntries, as
/// `archive->read` and `archive->stop` say too; the entries read before a
/// broken end stay.
IndexRead ReadWholeIndexInto(ReadArchive* archive, void* table,
                             NextReadEntry next);

/// ReadWholeIndexInto a vector of entries of type `Entry`, ReadEntry or one
/// derived from it.
template <typename Entry>
IndexRead ReadWholeIndex(ReadArchive* archive, std::vector<Entry>* entries) {
  // Room for every entry the walk can yield, taken at once: the table never
  // moves while it grows, and the pages past the last entry are never
  // touched.
  entries->reserve(format::TableCapacity);
  return ReadWholeIndexInto(archive, entries, [](void* table) -> ReadEntry* {
    auto* all = static_cast<std::vector<Entry>*>(table);
    all->emplace_back();
    return &all->back();
  });
}

/// ReadWholeIndex into the archive's own `entries`.
inline IndexRead ReadWholeIndex(ReadArchive* archive) {
  return ReadWholeIndex(archive, &archive->entries);
}

/// The stricter reading of --list and --like, which keep the stored names
/// themselves: NameTooLong when an entry's name, before any fault of the
/// walk, is longer than ReadableNameLimit; else `archive.read`.
IndexRead ReadWithReadableNames(const ReadArchive& archive);

}  // namespace reader
