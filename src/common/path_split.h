// SPDX-License-Identifier: MIT
// Splits a path into drive, directory part, base name and extension.
#pragma once

#include <cstddef>

namespace common {

/// The directory part, base name and extension are each cut to this many
/// bytes.
constexpr std::size_t PathPartLimit = 255;

/// A destination for one part of a split path; a null `text` skips it.
struct PathPart {
  char* text;
  std::size_t capacity;
};

/// Splits `path`. The drive is the first two characters when the second is
/// a colon. The directory part runs up to and including the last backslash
/// or slash; the base name from there to the last dot after it; the
/// extension from that dot to the end. A double-byte character is taken
/// whole, so its second byte is never a separator or a dot. Each part is
/// zero-terminated and cut to fit its capacity and PathPartLimit.
void SplitPath(const char* path, PathPart drive, PathPart directory,
               PathPart name, PathPart extension);

}  // namespace common
