// The program's dialogue: two questions, then the run.
#pragma once

/// Asks for the archive and the save path, runs the extraction once and
/// returns the exit status: 1 when the run went through, 0 when it ended
/// early.
int RunDialogue();
