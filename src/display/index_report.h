// SPDX-License-Identifier: MIT
// The report of how reading a whole index ended: the one wording of a
// broken index for every arcpack mode.
#pragma once

#include "read/read_archive.h"

namespace display {

/// Writes "arcpack: ARCHIVE: reason" to standard error, with the byte
/// offset where the index is broken, or for NotOpened the system's
/// reason.
void ReportIndexRead(const char* archive, reader::IndexRead result,
                     const reader::WalkStop& stop);

}  // namespace display
