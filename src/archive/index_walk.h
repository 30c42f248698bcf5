// SPDX-License-Identifier: MIT
// The one walk over an archive's index: every reader of the format drives
// it and decides for itself what to keep of each entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/format.h"
#include "platform/streams.h"

namespace format {

enum class WalkState {
  Going,           // more entries may follow
  Complete,        // the last entry ended exactly where entry 0's data begins
  Broken,          // see WalkFault and the offset
  TooManyEntries,  // the index goes on past TableCapacity entries
};

/// What is wrong with a broken index.
enum class WalkFault {
  None,
  EndsEarly,       // the file ends inside the header, an entry or a name
  PassesIndexEnd,  // an entry runs past where entry 0's data begins
  NoPosition,      // the stream cannot tell where it stands (a pipe)
};

/// One entry's raw fields, as stored.
struct IndexEntry {
  unsigned char lead[FirstLeadLength];
  int leadLength;
  std::uint32_t offset;
  std::uint32_t size;
  /// The first bytes of the stored name, zero-ended, in the caller's
  /// `name` buffer of `nameCapacity` bytes (at least 1).
  char* name;
  std::size_t nameCapacity;
  /// All bytes of the stored name, also those the buffer did not take.
  std::uint64_t nameLength;
  /// The byte-wise ".." rule says the name leads outside.
  bool leadsOutside;
};

struct IndexWalk {
  platform::Stream* archive;
  unsigned char header[HeaderLength];
  int count;  ///< entries yielded so far
  std::uint64_t indexEnd;  ///< entry 0's offset, once it is read
  WalkState state;
  WalkFault fault;
  /// Where the walk stopped: for Broken the byte offset at which the fault
  /// was met, for TooManyEntries where the entry past the last would begin.
  std::uint64_t stopOffset;
};

/// Starts a walk over `archive`, positioned at its first byte, and reads the
/// header. The stream stays the caller's.
void StartIndexWalk(IndexWalk* walk, platform::Stream* archive);

/// Reads the next entry into `entry`, whose `name` and `nameCapacity` the
/// caller sets. False once the walk has ended: `walk->state` says how. Every
/// input ends the walk: a name can never run past entry 0's offset, so an
/// endless file of zeros is broken within the first entry.
bool NextIndexEntry(IndexWalk* walk, IndexEntry* entry);

}  // namespace format
