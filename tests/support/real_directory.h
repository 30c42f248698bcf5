// SPDX-License-Identifier: MIT
// The fake back end's way to make a directory for real, as the system's own
// back end would take the tool's path.
#pragma once

namespace fake {

/// Makes the directory `path` names (the tool's own path: backslashes, code
/// page 932); whether it was made is not reported.
void MakeRealDirectory(const char* path);

}  // namespace fake
