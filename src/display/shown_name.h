// SPDX-License-Identifier: MIT
// Stored names as a user sees them: in the locale's encoding, control
// bytes escaped, and entries named in reports by archive and number.
#pragma once

#include <cstddef>
#include <string>

#include "archive/format.h"
#include "common/control_escape.h"

namespace display {

/// Room for a stored name as DisplayStoredName shows it.
constexpr std::size_t DisplayNameCapacity =
    common::EscapedCapacity(4 * format::StoredNameRoom);
/// A stored name as a user sees it: in the locale's encoding, control
/// bytes escaped, and each byte that is no character of code page 932 as
/// "\xHH".
void DisplayStoredName(const char* stored, char* out, std::size_t capacity);
/// DisplayStoredName for --list: a backslash doubled as well, so that each
/// line reads back to one name.
void ListedStoredName(const char* stored, char* out, std::size_t capacity);
/// A stored name for --list -0: as DisplayStoredName, but control bytes
/// pass as they are, and a backslash is doubled only where the text after
/// it begins as an escape would ("\\", "\xHH" or a byte shown so): each
/// name still reads back to one name, and ordinary ones show as stored.
void NullListedStoredName(const char* stored, char* out, std::size_t capacity);
/// ReportFailure for a stored name, shown as DisplayStoredName shows it.
void ReportStoredFailure(const char* stored, const char* text);
/// "ARCHIVE, entry N (NAME)", as reports name an entry; `index` counts
/// from 0, N from 1.
std::string DescribeArchiveEntry(const char* archive, int index,
                                 const char* stored);

}  // namespace display
