// SPDX-License-Identifier: MIT
// The packer's two jobs. Each tells its refusals, notes and failures to the
// events it is given, naming the file and the reason, and leaves no target
// behind when it fails.
#pragma once

#include "common/name_filter.h"
#include "common/run_events.h"
#include "common/run_totals.h"

namespace pack {

/// What a repack does with a file under the directory that no entry of
/// the original unpacks to.
enum class NewFiles {
  Refuse,  ///< told, and nothing is written
  Append,  ///< appended after the original's entries, in PackDirectory's order
};

/// What packing does with a symbolic link below the directory whose file
/// lies outside it. Links whose files lie inside are always followed.
enum class OutsideLinks {
  Refuse,  ///< told, whatever -q says, and nothing is written
  Follow,  ///< packed as the file it leads to, with a note (--dereference)
};

/// Who hears of a packing job's entries, and what it leaves out.
struct PackOptions {
  /// Told of each entry as the archive is written; nullptr: no one.
  common::RunEvents* events = nullptr;
  /// Files below the directory that are never looked at; nullptr: none.
  const common::NameFilter* filter = nullptr;
  /// With an original: its entries that no file under the directory
  /// gives are dropped, each with a note, instead of kept.
  bool prune = false;
  /// With an original: files it does not hold.
  NewFiles newFiles = NewFiles::Refuse;
  OutsideLinks outsideLinks = OutsideLinks::Refuse;
  /// When set, filled once the archive is in place (or all written to
  /// standard output): its entries and its length.
  common::RunTotals* totals = nullptr;
};

/// Packs the files below `root` into a new archive at `target`: stored
/// names relative to `root`, grouped by directory in byte order of the
/// converted names, header and lead bytes zero. True once it is in place.
/// A `target` of nullptr is standard output, written as the entries go.
bool PackDirectory(const char* root, const char* target,
                   const PackOptions& options);

/// Repacks `original` into `target`, keeping its header, lead bytes and
/// entry order: each entry's bytes come from the file under `root` that it
/// unpacks to, where there is one, and from `original` otherwise. Files
/// that `original` does not hold are refused or appended, as
/// `options.newFiles` says. `target` may be `original` itself, or nullptr.
bool RepackLike(const char* original, const char* root, const char* target,
                const PackOptions& options);

}  // namespace pack
