#include "console/dialogue.h"

#include "common/texts.h"
#include "console/line_reader.h"
#include "extract/extract_run.h"
#include "platform/platform.h"

int RunDialogue() {
  char archivePath[LineFieldSize] = {};
  char savePath[LineFieldSize] = {};
  platform::WriteConsoleText(LoadFilePrompt);
  ReadAnswerLine(archivePath);
  platform::WriteConsoleText(SavePathPrompt);
  // An input that ends before the save path would leave it empty, and the
  // entries' paths would then start at the root of the file system.
  if (!ReadAnswerLine(savePath)) return 0;
  return ExtractArchive(archivePath, savePath) ? 1 : 0;
}
