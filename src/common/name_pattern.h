// SPDX-License-Identifier: MIT
// The shell patterns of NAME and --exclude, and the names of -T and
// --no-wildcards, matched over stored names: characters of the code page,
// one or two bytes as its lead bytes tell, whatever the locale.
#pragma once

namespace common {

/// Tells whether `byte` begins a double-byte character (as
/// archive/stored_name.h's LeadByteTest).
using PatternLeadByteTest = bool (*)(unsigned char byte);

/// True when `pattern` matches all of `name`, both zero-ended text of one
/// code page whose double-byte characters `isLeadByte` tells (nullptr:
/// none are). "*" matches any run of whole characters, "?" one character,
/// "[...]" one character of a class ("!" or "^" first negates it, "a-z"
/// spans characters by their code, a double-byte one as lead * 256 +
/// trail; an unclosed "[" is itself); there are no escapes. A '/' or '\'
/// that is a character of its own, in the pattern or a class, matches
/// either in `name`; a 0x5C that is a trail byte is never one. "*", "?"
/// and "[...]" match separators too.
bool PatternMatches(const char* pattern, const char* name,
                    PatternLeadByteTest isLeadByte);

/// True when `literal` is all of `name` with no character taken for a
/// pattern: the same characters, where a '/' or '\\' of its own matches
/// either (a 0x5C trail byte is never one). Text as PatternMatches takes it.
bool NameMatches(const char* literal, const char* name,
                 PatternLeadByteTest isLeadByte);

}  // namespace common
