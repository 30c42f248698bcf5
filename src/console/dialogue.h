// The program's dialogue: two questions, then the run.
#pragma once

/// Asks for the archive and the save path, runs the extraction once and
/// returns the exit status: 1 when the run went through, 0 when it ended
/// early. When standard input ends before the save path is answered, the
/// run is not started and the status is 0.
int RunDialogue();
