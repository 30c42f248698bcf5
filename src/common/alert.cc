// SPDX-License-Identifier: MIT
#include "common/alert.h"

#include "platform/console.h"

void ShowAlert(const char* text, const char* caption) {
  platform::ShowAlertBox(text, caption);
}
