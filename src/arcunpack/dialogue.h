// SPDX-License-Identifier: MIT
// The program's dialogue: two questions, then the run.
#pragma once

namespace arcunpack {

/// Asks for the archive and the save path, runs the extraction once and
/// returns the exit status: 1 when the run went through, 0 when it ended
/// early. When standard input ends before the save path is answered, the
/// run is not started and the status is 0. A save path that fails
/// SavePathKeepsItsBackslash ends the dialogue with the alert "Bad Save
/// Path!" and status 0, before the archive is probed.
int RunDialogue();

/// False for an empty save path (its entries would start at the root), for
/// a bare drive where paths resolve by the Windows rules ("C:" and the
/// backslash is that drive's root), and for one whose last character is a
/// lone lead byte, which would take the backslash after it as its second
/// byte and put the entries beside the save directory instead of in it.
bool SavePathKeepsItsBackslash(const char* savePath);

}  // namespace arcunpack
