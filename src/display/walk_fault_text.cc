// SPDX-License-Identifier: MIT
#include "display/walk_fault_text.h"

#include <cstddef>

#include "common/texts.h"

namespace display {

const char* WalkFaultText(format::WalkFault fault) {
  // In the order of WalkFault.
  constexpr const char* Texts[] = {
      common::IndexDamagedText, common::IndexEndsEarlyText,
      common::IndexPassesEndText, common::IndexNoPositionText};
  const auto at = static_cast<std::size_t>(fault);
  return at < sizeof Texts / sizeof Texts[0] ? Texts[at]
                                             : common::IndexDamagedText;
}

}  // namespace display
