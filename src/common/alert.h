// SPDX-License-Identifier: MIT
// The one way the tool shows an alert; the texts are in common/texts.h.
#pragma once

#include "common/texts.h"

namespace common {

/// Shows a modal warning and returns once the user has dismissed it.
void ShowAlert(const char* text, const char* caption);

}  // namespace common
