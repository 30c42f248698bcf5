// SPDX-License-Identifier: MIT
// What a run of the extraction engine or the packer tells as it goes, to
// an implementation the program passes in: the program alone decides what
// a user sees of it (a bar, lines, JSON).
#pragma once

#include <cstdint>

#include "common/run_totals.h"

namespace common {

/// An entry as the run tells of it.
struct EntryEvent {
  const char* stored;  ///< the stored name's bytes (code page 932)
  /// The native path written or read, as the run's reports name it;
  /// nullptr where the entry has none (a name leading outside, or bytes
  /// from the original archive).
  const char* path;
  std::uint64_t bytes;  ///< the entry's size
  int index;            ///< its place among the entries told, from 0
  int count;            ///< how many entries the run tells of
};

/// A fault as the run tells of it.
struct FaultEvent {
  const char* kind;  ///< its word (FaultText::kind)
  const char* text;  ///< its words, detail included
  int error;         ///< the system's error at the failing call, or 0
};

/// Every call comes from the thread that called the run, in the order a
/// user is to see them; one entry's events follow one another.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  /// The bytes and entries the run will tell of, before any other event.
  virtual void RunStarted(std::uint64_t bytes, int entries) = 0;
  /// Bytes of the entries moved since the last call.
  virtual void BytesMoved(std::uint64_t bytes) = 0;
  /// The run comes to an entry: what became of it follows.
  virtual void EntryReached(const EntryEvent& entry) = 0;
  virtual void EntryWritten(const EntryEvent& entry) = 0;
  /// A file already at its place was left alone: `told` with
  /// --keep-old-files (a failure of the run), silently with
  /// --skip-old-files.
  virtual void EntryKept(const EntryEvent& entry, bool told) = 0;
  virtual void EntryFailed(const EntryEvent& entry, const FaultEvent& fault) = 0;
  /// Something told of an entry that was written all the same.
  virtual void EntryNoted(const EntryEvent& entry, const FaultEvent& fault) = 0;
  /// A failure of no one entry: a directory, the target, the run.
  virtual void Failure(const char* what, const FaultEvent& fault) = 0;
  /// A note, which -q silences.
  virtual void Note(const char* what, const char* text) = 0;
  /// The run is over: what it wrote whole.
  virtual void RunDone(const RunTotals& totals) = 0;
};

/// Events heard by no one: for a run whose caller shows nothing.
class IgnoredEvents : public RunEvents {
 public:
  void RunStarted(std::uint64_t, int) override {}
  void BytesMoved(std::uint64_t) override {}
  void EntryReached(const EntryEvent&) override {}
  void EntryWritten(const EntryEvent&) override {}
  void EntryKept(const EntryEvent&, bool) override {}
  void EntryFailed(const EntryEvent&, const FaultEvent&) override {}
  void EntryNoted(const EntryEvent&, const FaultEvent&) override {}
  void Failure(const char*, const FaultEvent&) override {}
  void Note(const char*, const char*) override {}
  void RunDone(const RunTotals&) override {}
};

}  // namespace common
