// SPDX-License-Identifier: MIT
// The page's program face: an archive's index read from the bytes the page
// has of it, each entry with its problems in arcpack --test's words and the
// path arcpack -x writes on Linux, the NAME patterns, and a new index
// --like the original's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/format.h"
#include "archive/index_walk.h"

namespace web {

struct ViewEntry {
  unsigned char lead[format::FirstLeadLength];
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::string stored;  ///< every byte of the stored name
  std::string shown;   ///< UTF-8, a byte that is no character as \xHH
  /// The levels of the name, each shown so; runs of separators count once.
  std::vector<std::string> levels;
  bool hasPath = false;  ///< false: -x writes no file for it
  /// The path -x writes below its directory, '/' between levels, none
  /// empty or ".".
  std::string path;
  std::vector<std::string> problems;  ///< --test's words, in its order
};

struct ArchiveView {
  /// The walk needed bytes past those given: read more and view again.
  bool starved = false;
  /// The index's own fault in --test's words; empty when it is whole.
  std::string broken;
  unsigned char header[format::HeaderLength] = {};
  std::uint64_t length = 0;
  std::vector<ViewEntry> entries;
};

/// Reads the index from the first `have` bytes of an archive of `length`
/// bytes, as arcpack --test would.
void ViewIndex(const unsigned char* bytes, std::size_t have,
               std::uint64_t length, ArchiveView* view);

/// The view as one JSON object, for the page's script.
std::string ViewJson(const ArchiveView& view);

/// Whether the NAME `pattern` (UTF-8, as typed) takes the stored name:
/// it matches the whole name or a directory holding it. An empty pattern
/// takes every name.
bool PatternTakes(const std::string& pattern, const std::string& stored);

/// The index of a new archive --like the view's, the entries in their order
/// and their bytes one after another behind it, entry i holding `sizes[i]`
/// bytes; `offsets` gets each entry's new offset. Empty when the archive
/// would pass ArchiveLimit or there are no entries.
std::vector<unsigned char> EncodeLikeIndex(
    const ArchiveView& view, const std::vector<std::uint32_t>& sizes,
    std::vector<std::uint32_t>* offsets);

}  // namespace web
