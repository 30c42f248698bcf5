// SPDX-License-Identifier: MIT
// What is wrong with a broken index, in the words every report of it uses.
#pragma once

#include "archive/index_walk.h"

namespace display {

/// The few words for `fault`, for "broken at byte N: WORDS".
const char* WalkFaultText(format::WalkFault fault);

}  // namespace display
