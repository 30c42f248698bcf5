// SPDX-License-Identifier: MIT
// arcpack --extract: unpacks an archive into a directory tree, the same
// tree arcunpack makes, without a question, an alert or a length limit of
// its own; or, with --to-stdout, the entries' bytes to standard output.
#pragma once

#include "common/name_filter.h"
#include "common/run_totals.h"
#include "unpack/selected_entries.h"

namespace arcpack {

enum class Destination { Tree, StandardOutput };

struct ExtractRequest {
  const char* archive = nullptr;  ///< native path
  const char* dir = nullptr;      ///< native path, not empty (for Tree)
  /// The entries to unpack, by the paths they unpack to: NAME patterns and
  /// exclusions. Without any NAME every entry is selected.
  common::NameFilter* filter = nullptr;
  Destination destination = Destination::Tree;
  unpack::OldFiles oldFiles = unpack::OldFiles::Replace;
  bool verbose = false;   ///< each file written goes to standard output
  int jobs = 1;           ///< writers side by side (1 to MaxJobs)
  bool progress = false;  ///< a progress bar on standard error may show
  /// Events as JSON lines on standard output instead of the terminal's
  /// lines and bar (--json); `quiet` silences notes either way.
  bool json = false;
  bool quiet = false;
  /// Leading levels dropped from each entry's name (--strip-components);
  /// an entry with no level left is skipped.
  int stripLevels = 0;
  /// When set, counts the entries written whole and their bytes.
  common::RunTotals* totals = nullptr;
};

/// Makes `dir` and its missing parents and writes each entry asked for to
/// the file its stored name gives below it. Every entry not written, and
/// every NAME that takes none, is told: on standard error, or with `json`
/// as an event line. A broken
/// index writes nothing, and so does a `dir` that SavePathIsBareDrive
/// refuses (told on standard error before the archive is opened). True when
/// every entry asked for was written (or with OldFiles::Skip, left alone).
bool ExtractTree(const ExtractRequest& request);

}  // namespace arcpack
