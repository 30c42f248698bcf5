// SPDX-License-Identifier: MIT
// Maps the tool's paths (Windows-style, code page 932) to POSIX paths.
#pragma once

#include <cstddef>

namespace platform {
namespace posix {

/// Room for any native path the tool makes: a 259-byte line field can grow
/// threefold when every byte is a half-width katakana.
constexpr std::size_t NativePathCapacity = 1024;

/// Writes the native form of `path` into `native`: a backslash that is a
/// separator becomes '/', a 0x5C that is the second byte of a double-byte
/// character stays inside that character, characters are converted to
/// UTF-8, and bytes that are not code page 932 are kept as they are.
/// Returns false, with `native` empty, when the result would not fit.
bool MapToNativePath(const char* path, char* native, std::size_t capacity);

}  // namespace posix
}  // namespace platform
