// SPDX-License-Identifier: MIT
// Native names: how a path in the system's own form is spelt (its limit,
// its separator) and how its names cross to and from the tool's code page.
#pragma once

#include <cstddef>

namespace platform {

// The packer takes its paths from the command line in the system's own form
// (POSIX: the bytes as given, usually UTF-8; Windows: the ANSI code page).
// These calls take and give such native paths as they are; only
// NativeNameToStored and StoredNameToNative cross to the tool's code page.

/// Room for any native path the packing calls take or give, zero included.
constexpr std::size_t NativePathLimit = 1024;

/// What separates directory levels in a native path.
char NativeSeparator();

/// Converts one native name level to code page 932 into `out`, zero-ended.
/// Returns the length, or 0 when a character has no code page 932 form or
/// the result would not fit.
std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity);
/// A NAME or --exclude pattern as the command line gives it (POSIX: UTF-8,
/// whatever the locale, as unpacked names are; Windows: the ANSI code page)
/// in code page 932 into `out`, zero-ended, so that it is matched against
/// stored names. False when a character has no code page 932 form or it
/// would not fit.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity);
/// The native relative path a stored name lands at when unpacked here;
/// false when it would not fit.
bool StoredNameToNative(const char* stored, char* native, std::size_t capacity);

}  // namespace platform
