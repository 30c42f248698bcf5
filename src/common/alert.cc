#include "common/alert.h"

#include "platform/platform.h"

void ShowAlert(const char* text, const char* caption) {
  platform::ShowAlertBox(text, caption);
}
