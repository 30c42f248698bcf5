// SPDX-License-Identifier: MIT
// The command line's writers: the selected entries written by the entry
// writer, one stream or several side by side, with every event in archive
// order and the same tree, bytes and events either way.
#pragma once

#include <string>
#include <vector>

#include "common/run_events.h"
#include "common/run_totals.h"
#include "platform/save_root.h"
#include "unpack/unpacked_entries.h"

namespace unpack {

/// Writers side by side at the most: each keeps one file open at a time.
constexpr int MaxJobs = 32;

/// What becomes of a file already at an entry's place: replaced; kept and
/// told (--keep-old-files); kept silently (--skip-old-files).
enum class OldFiles { Replace, Keep, Skip };

struct WriteJob {
  const char* dir = nullptr;  ///< native path of the directory, for reports
  platform::SaveRoot* root = nullptr;
  platform::Stream* archive = nullptr;  ///< the indexed archive
  const std::vector<UnpackedEntry>* entries = nullptr;
  const std::vector<bool>* selected = nullptr;
  int jobs = 1;          ///< writers side by side, 1 to MaxJobs
  OldFiles oldFiles = OldFiles::Replace;
  /// Told of every entry, in archive order, from the calling thread.
  common::RunEvents* events = nullptr;
  /// When set, counts the entries written whole and their bytes.
  common::RunTotals* totals = nullptr;
};

/// Makes every selected entry's directories, in archive order, then writes
/// the entries' files. A name that an earlier entry also lands on is
/// written after that entry, so the later one wins as with one writer.
/// Every entry is told to the job's events, in archive order. True when
/// every selected entry was written.
bool WriteSelectedEntries(const WriteJob& job);

}  // namespace unpack
