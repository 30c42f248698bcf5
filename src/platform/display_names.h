// SPDX-License-Identifier: MIT
// Display names: a stored name (code page 932) in the encoding that
// messages and listings show here.
#pragma once

#include <cstddef>

namespace platform {

/// A stored name in UTF-8, whatever the locale, into `out`, zero-ended;
/// false when a character has no UTF-8 form or it would not fit.
bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity);
/// A stored name (code page 932) for messages and listings, into `out`,
/// zero-ended, in the encoding that unpacking gives names on disk here
/// (POSIX: UTF-8; Windows: the ANSI code page); characters that have no
/// form there become '?'. Control bytes pass as they are. Cut where it
/// would not fit.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity);
/// One character of a stored name, `width` bytes (2 for a lead byte and the
/// byte after it, else 1), for messages and listings, into `out` (room for
/// 4 bytes), not zero-ended, as StoredNameForDisplay shows it. Returns the
/// length, or 0 when the bytes are no character of code page 932.
std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out);
/// True when the user's locale shows ASCII alone, so that the bytes above
/// it in StoredNameForDisplay's text are to be shown escaped.
bool DisplayShowsOnlyAscii();
/// True when `byte` begins a double-byte character in StoredNameForDisplay's
/// text.
bool IsDisplayLeadByte(unsigned char byte);

}  // namespace platform
