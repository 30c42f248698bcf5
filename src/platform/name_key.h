// SPDX-License-Identifier: MIT
// When two names are one file: the one rule that the twin checks of both
// tools, the writers' plan, the packer's clash check and --test ask.
// Plain functions over the caller's buffers, no exceptions: arcunpack
// calls them too.
#pragma once

#include <cstddef>

namespace platform {

/// How a name given to NameKey is written.
enum class NameForm {
  Native,  ///< a native path below a directory (arcpack's)
  Tool,    ///< the tool's own path, backslashes and code page 932
};

/// Room a key of a name of `length` bytes may take, zero included.
constexpr std::size_t NameKeyRoom(std::size_t length) { return 3 * length + 1; }

/// The key of `name` on this system's file system: two names below one
/// directory whose keys are equal are one file there, and two whose keys
/// differ are two. POSIX: runs of separators count as one and "." levels
/// are left out (code page 932 forms of one character are one native
/// name already). Windows: '/' and '\' alike, runs of them as one, "."
/// levels and each level's trailing dots and blanks left out, letters
/// compared by their upper case as the system compares them. False when the
/// key does not fit `capacity` (NameKeyRoom of the name's length does).
bool NameKey(const char* name, NameForm form, char* key, std::size_t capacity);

/// The key that Windows gives the stored name `stored` (code page 932), on
/// any system, by Windows's rules above. Every pair of names that one file
/// system here takes for one file has one key, so stored names whose keys
/// differ unpack to distinct files everywhere. A byte that is no character
/// of code page 932 stays itself. False when the key does not fit.
bool StoredNameKey(const char* stored, char* key, std::size_t capacity);

}  // namespace platform
