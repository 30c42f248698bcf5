// SPDX-License-Identifier: MIT
// What is wrong with a broken index, in the words every report of it uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/index_walk.h"

namespace display {

/// The few words for `fault`, for "broken at byte N: WORDS".
const char* WalkFaultText(format::WalkFault fault);

/// Why a walk stopped short, as a report says it after "ARCHIVE: ": for
/// Broken, "broken at byte `offset`: " and `fault`'s words; for
/// TooManyEntries, the limit. False, `out` untouched, for any other state.
bool IndexStopText(format::WalkState state, std::uint64_t offset,
                   format::WalkFault fault, char* out, std::size_t capacity);

}  // namespace display
