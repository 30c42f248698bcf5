// SPDX-License-Identifier: MIT
// A fake back end for the unit tests and the fuzz targets: real file
// streams, but blocks that can be made to fail, alerts and directory
// requests that are recorded, and a console fed from a string. It replaces
// three headers of the seam whole (platform/console.h, memory.h and
// save_path.h) and links the real back end for the rest. It checks
// nothing itself; the tests and targets ask it what happened.
#pragma once

#include <string>
#include <vector>

namespace fake {

struct Alert {
  std::string text;
  std::string caption;
};

/// Forgets everything recorded and every planned failure.
void Reset();
/// Forgets the recorded alerts, directory requests, console output and
/// events, but keeps the block counts, so blocks still held stay counted.
void ClearRecords();

/// Makes the k-th block request from now (1 for the next) fail; 0 for none.
void FailLocalBlockRequest(int k);
void FailGlobalBlockRequest(int k);
/// Blocks obtained and not yet released.
int LocalBlocksHeld();
int GlobalBlocksHeld();
/// Block requests made since the last Reset.
int LocalBlockRequests();

const std::vector<Alert>& Alerts();

/// Every MakeOutputDirectory request, in order, as the tool's own path.
const std::vector<std::string>& DirectoryRequests();
/// Also make the requested directories on the real file system.
void MakeRealDirectories(bool real);
/// Abort the process at a request for a directory whose path begins with a
/// separator, before it is made: for runs that never type such a save path,
/// so that a fault cannot reach the machine's own directories.
void AbortOnRootedDirectories(bool abort);

/// What NamesIgnoreCase answers; false, as on POSIX, until set.
void SetNamesIgnoreCase(bool ignore);

/// What PathsResolveByWindowsRules answers; false, as on POSIX, until set.
void SetPathsResolveByWindowsRules(bool windows);

/// What the console will read, byte for byte.
void SetConsoleInput(const std::string& input);
/// Everything written to the console since the last Reset.
const std::string& ConsoleOutput();
/// Everything written to standard error through WriteConsoleError.
const std::string& ErrorOutput();
/// What IsTerminal and TakesProgress answer for either channel; false until
/// set.
void SetConsoleIsTerminal(bool terminal);

/// Everything above, in the order it happened: "alert:TEXT", "dir:PATH",
/// "out:TEXT", "err:TEXT".
const std::vector<std::string>& Events();

}  // namespace fake
