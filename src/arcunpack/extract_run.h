// SPDX-License-Identifier: MIT
// The whole job: read the index, ask where to start, make the directories,
// copy the entries.
#pragma once

namespace arcunpack {

/// Runs the extraction of the archive at `archivePath` into `savePath`.
/// True when the run went through to its end, whatever became of single
/// entries; false when the table could not be prepared or the index not
/// read (the alert, where there is one, has been shown).
bool ExtractArchive(const char* archivePath, const char* savePath);

/// The start answer as a slot index: leading blanks skipped, one optional
/// sign, then decimal digits; anything after them is ignored and no digits
/// give 0. A negative number gives 0 and one beyond the 32-bit range the
/// largest 32-bit number, so no slot before the first is ever named.
int ConvertStartAnswer(const char* answer);

/// Directory parts compare equal byte for byte, or, with `foldCase`, also
/// when they differ only in ASCII capitals, wherever those bytes stand.
bool SameDirectory(const char* left, const char* right, bool foldCase);

}  // namespace arcunpack
