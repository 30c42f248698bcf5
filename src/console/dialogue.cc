#include "console/dialogue.h"

#include "console/line_reader.h"
#include "console/texts.h"
#include "extract/extract_run.h"
#include "platform/platform.h"

int RunDialogue() {
  char archivePath[LineFieldSize] = {};
  char savePath[LineFieldSize] = {};
  platform::WriteConsoleText(LoadFilePrompt);
  ReadAnswerLine(archivePath);
  platform::WriteConsoleText(SavePathPrompt);
  ReadAnswerLine(savePath);
  return ExtractArchive(archivePath, savePath) ? 1 : 0;
}
