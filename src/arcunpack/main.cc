// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstring>

#include "arcunpack/dialogue.h"
#include "common/texts.h"
#include "platform/console.h"

// The dialogue takes everything from its three answers; an argument only
// gets a word on where they come from.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (help || std::strcmp(argv[i], "--version") == 0) {
      if (!help) {
        char line[64];
        std::snprintf(line, sizeof line, common::UnpackVersionFormat,
                      ARCUNPACK_VERSION);
        platform::WriteConsoleText(line);
        platform::WriteConsoleText(common::LicenseLine);
      }
      platform::WriteConsoleText(common::UnpackUsageText);
      return 0;
    }
  }
  if (argc > 1) platform::WriteConsoleError(common::UnpackArgumentsIgnoredText);
  return arcunpack::RunDialogue();
}
