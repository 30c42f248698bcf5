// SPDX-License-Identifier: MIT
#include "display/walk_fault_text.h"

#include <cstddef>

#include "common/texts.h"

const char* WalkFaultText(WalkFault fault) {
  // In the order of WalkFault.
  constexpr const char* Texts[] = {IndexDamagedText, IndexEndsEarlyText,
                                   IndexPassesEndText, IndexNoPositionText};
  const auto at = static_cast<std::size_t>(fault);
  return at < sizeof Texts / sizeof Texts[0] ? Texts[at] : IndexDamagedText;
}
