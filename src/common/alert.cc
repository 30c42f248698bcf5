// SPDX-License-Identifier: MIT
#include "common/alert.h"

#include "platform/console.h"

namespace common {

// Hands both texts on unchanged, text before caption, to the platform layer's alert box.
void ShowAlert(const char* text, const char* caption) {
  platform::ShowAlertBox(text, caption);
}

}  // namespace common
