// SPDX-License-Identifier: MIT
#include "display/walk_fault_text.h"

#include <cstddef>
#include <cstdio>

#include "archive/format.h"
#include "common/texts.h"

namespace display {

// The enum's value is the row number, so a change to WalkFault's order needs the same change here.
const char* WalkFaultText(format::WalkFault fault) {
  // In the order of WalkFault.
  constexpr const char* Texts[] = {
      common::IndexDamagedText, common::IndexEndsEarlyText,
      common::IndexPassesEndText, common::IndexNoPositionText};
  const auto at = static_cast<std::size_t>(fault);
  // A value beyond the table, such as a new fault without a row, gets the general damage text
  // instead of reading past the end.
  return at < sizeof Texts / sizeof Texts[0] ? Texts[at]
                                             : common::IndexDamagedText;
}

bool IndexStopText(format::WalkState state, std::uint64_t offset,
                   format::WalkFault fault, char* out, std::size_t capacity) {
  switch (state) {
    case format::WalkState::Broken:
      // The cast gives the variadic call one fixed argument type, whatever type the platform uses
      // for uint64_t.
      std::snprintf(out, capacity, common::BrokenIndexFormat,
                    static_cast<unsigned long long>(offset),
                    WalkFaultText(fault));
      return true;
    case format::WalkState::TooManyEntries:
      std::snprintf(out, capacity, common::IndexTooManyFormat,
                    format::TableCapacity);
      return true;
    // Neither state is a stop short of the end, so nothing is written and the caller gets false.
    case format::WalkState::Going:
    case format::WalkState::Complete:
      break;
  }
  return false;
}

}  // namespace display
