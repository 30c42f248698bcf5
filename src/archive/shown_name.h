// Stored names as a user sees them: in the locale's encoding, control
// bytes escaped, and entries named in reports by archive and number.
#pragma once

#include <cstddef>
#include <string>

#include "archive/entry_table.h"
#include "common/control_escape.h"

/// Room for a stored name as DisplayStoredName shows it.
constexpr std::size_t DisplayNameCapacity = EscapedCapacity(4 * PathCapacity);
/// A stored name as a user sees it: in the locale's encoding, control
/// bytes escaped.
void DisplayStoredName(const char* stored, char* out, std::size_t capacity);
/// DisplayStoredName for --list: a backslash doubled as well, so that each
/// line reads back to one name.
void ListedStoredName(const char* stored, char* out, std::size_t capacity);
/// ReportFailure for a stored name, shown as DisplayStoredName shows it.
void ReportStoredFailure(const char* stored, const char* text);
/// "ARCHIVE, entry N (NAME)", as reports name an entry; `index` counts
/// from 0, N from 1.
std::string DescribeArchiveEntry(const char* archive, int index,
                                 const char* stored);
