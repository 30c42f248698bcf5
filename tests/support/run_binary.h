// SPDX-License-Identifier: MIT
// Runs the real arcunpack binary the way a user or a script would.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
  bool timedOut = false;  // killed for running too long
};

/// True for a Windows program (a name ending in .exe), which the runs below
/// start through wine: the tests that hold only for Linux skip on it.
bool RunsUnderWine(const std::string& binary);

/// Runs `binary` in `workingDir` with `input` as its standard input and
/// both outputs captured, in a session of its own so no alert can wait on
/// the terminal of whoever runs the tests. `arguments` follow the name.
/// A `binary` ending in .exe runs through wine; the CR LF its text-mode
/// outputs make of each line feed is turned back into the line feed, as
/// long as no line feed came without one.
RunResult RunWithInput(const std::string& binary, const std::string& workingDir,
                       const std::string& input,
                       const std::vector<std::string>& arguments = {});

/// What RunWithLimits imposes on the child.
struct RunLimits {
  long long fileSizeLimit = -1;  ///< bytes any file may grow to; -1: none
  /// Files the child may have open at once, its standard three among them
  /// (and no other the harness opened); -1: as the harness has it.
  int openFilesLimit = -1;
  int timeoutSeconds = 60;       ///< then the child is killed
  /// Gives the child a pseudo-terminal as its controlling terminal, as a
  /// batch loop started from one has, while standard input is a pipe.
  bool attachTerminal = false;
  /// The user, and group of the same number, the child runs as (the
  /// harness must be root to give it); -1: the harness's own.
  int userId = -1;
};

/// RunWithInput under `limits`: a file-size limit (writes past it fail, as
/// on a full disk) and a time after which the child is killed.
RunResult RunWithLimits(const std::string& binary,
                        const std::string& workingDir, const std::string& input,
                        const RunLimits& limits,
                        const std::vector<std::string>& arguments = {});

/// One step of a run over pipes: wait until standard output holds
/// `waitFor`, call `then` when set, then send `send`.
struct PipeStep {
  std::string waitFor;
  std::function<void()> then;
  std::string send;
};

/// Runs `binary` in `workingDir` with standard input and output on pipes,
/// so that a test can act between the answers. Standard input is closed
/// after the last step; the child is killed after `timeoutSeconds`.
RunResult RunWithPipes(const std::string& binary, const std::string& workingDir,
                       const std::vector<PipeStep>& steps,
                       int timeoutSeconds = 60);

/// One step of a terminal session: wait until the output holds `waitFor`,
/// then type `type`.
struct TerminalStep {
  std::string waitFor;
  std::string type;
};

/// Runs `binary` with `arguments` on a pseudo-terminal (TERM=xterm, LC_ALL
/// set to `locale`), leaves the terminal unread for `stallSeconds` first (the
/// program's writes then wait on it), and returns everything it showed by
/// the time the program ended.
std::string ShownOnTerminal(const std::string& binary,
                            const std::string& workingDir,
                            const std::vector<std::string>& arguments,
                            const std::string& locale,
                            unsigned stallSeconds = 0);

/// Runs `binary` on a pseudo-terminal with LANG/LC_ALL set to `locale`,
/// playing `steps`, and returns everything the terminal showed (typed
/// echoes included). Gives up after `timeoutSeconds`.
RunResult RunOnTerminal(const std::string& binary, const std::string& workingDir,
                        const std::string& locale,
                        const std::vector<TerminalStep>& steps,
                        int timeoutSeconds = 20);
