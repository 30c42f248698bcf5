// Runs the real arcunpack binary the way a user or a script would.
#pragma once

#include <string>
#include <vector>

struct RunResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

/// Runs `binary` in `workingDir` with `input` as its standard input and
/// both outputs captured, in a session of its own so no alert can wait on
/// the terminal of whoever runs the tests. `arguments` follow the name.
/// A `binary` ending in .exe runs through wine; the CR LF its text-mode
/// outputs make of each line feed is turned back into the line feed, as
/// long as no line feed came without one.
RunResult RunWithInput(const std::string& binary, const std::string& workingDir,
                       const std::string& input,
                       const std::vector<std::string>& arguments = {});

/// One step of a terminal session: wait until the output holds `waitFor`,
/// then type `type`.
struct TerminalStep {
  std::string waitFor;
  std::string type;
};

/// Runs `binary` on a pseudo-terminal with LANG/LC_ALL set to `locale`,
/// playing `steps`, and returns everything the terminal showed (typed
/// echoes included). Gives up after `timeoutSeconds`.
RunResult RunOnTerminal(const std::string& binary, const std::string& workingDir,
                        const std::string& locale,
                        const std::vector<TerminalStep>& steps,
                        int timeoutSeconds = 20);
