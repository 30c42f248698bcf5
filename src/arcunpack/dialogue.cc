// SPDX-License-Identifier: MIT
#include "arcunpack/dialogue.h"

#include <cstddef>

#include "arcunpack/extract_run.h"
#include "archive/entry_rule.h"
#include "common/alert.h"
#include "common/line_reader.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/save_path.h"
#include "platform/streams.h"

namespace arcunpack {

bool SavePathKeepsItsBackslash(const char* savePath) {
  if (savePath[0] == 0 || format::SavePathIsBareDrive(
                              savePath, platform::PathsResolveByWindowsRules()))
    return false;
  for (std::size_t i = 0; savePath[i] != 0; ++i) {
    if (!platform::IsLeadByte(static_cast<unsigned char>(savePath[i]))) continue;
    if (savePath[i + 1] == 0) return false;
    ++i;
  }
  return true;
}

int RunDialogue() {
  char archivePath[common::LineFieldSize] = {};
  char savePath[common::LineFieldSize] = {};
  platform::WriteConsoleText(common::LoadFilePrompt);
  common::ReadAnswerLine(archivePath);
  platform::WriteConsoleText(common::SavePathPrompt);
  // An input that ends before the save path would leave it empty, and the
  // entries' paths would then start at the root of the file system.
  if (!common::ReadAnswerLine(savePath)) return 0;
  if (!SavePathKeepsItsBackslash(savePath)) {
    common::ShowAlert(common::BadSavePathText, common::ArchiveErrorCaption);
    return 0;
  }
  return ExtractArchive(archivePath, savePath) ? 1 : 0;
}

}  // namespace arcunpack
