// SPDX-License-Identifier: MIT
// arcpack's terminal printer: its failure and note lines on standard
// error ("arcpack: WHAT: TEXT"), -q, its -v lines and its progress bar,
// for the events of an extraction or a packing run.
#pragma once

#include <cstdint>
#include <memory>

#include "common/progress_bar.h"
#include "common/run_events.h"

namespace arcpack {

/// Installs the failure and note lines below as what common/report.h's
/// reports go to.
void InstallReportLines();
/// "arcpack: WHAT: TEXT" on standard error; without `what`, "arcpack:
/// TEXT". `what` is a native path or text: its control bytes are shown
/// escaped.
void WriteFailureLine(const char* what, const char* text);
/// From now on, a report about `path` (or about something in it, such as
/// "PATH, entry 2") names it as `shown`: the copy of standard input is
/// "-" to the user.
void ShowPathAs(const char* path, const char* shown);
/// With `quiet`, notes are written nowhere from now on.
void SetNotesQuiet(bool quiet);

/// What a run's -v line looks like, and where it goes.
enum class RunShown {
  Extract,       ///< the path written, on standard output
  Pack,          ///< "Packing : No. N/M <--NAME", on the console
  PackToOutput,  ///< the same on standard error: the archive is on stdout
};

class TerminalPrinter : public common::RunEvents {
 public:
  TerminalPrinter(
      RunShown shown, bool verbose, bool progress,
      common::ProgressTerminal terminal = common::SystemProgressTerminal());

  void RunStarted(std::uint64_t bytes, int entries) override;
  void BytesMoved(std::uint64_t bytes) override;
  void EntryReached(const common::EntryEvent& entry) override;
  void EntryWritten(const common::EntryEvent& entry) override;
  void EntryKept(const common::EntryEvent& entry, bool told) override;
  void EntryFailed(const common::EntryEvent& entry,
                   const common::FaultEvent& fault) override;
  void EntryNoted(const common::EntryEvent& entry,
                  const common::FaultEvent& fault) override;
  void Failure(const char* what, const common::FaultEvent& fault) override;
  void Note(const char* what, const char* text) override;
  void RunDone(const common::RunTotals& totals) override;

 private:
  void HideBar();
  void EntryLine(const common::EntryEvent& entry, const char* text);

  RunShown shown_;
  bool verbose_;
  bool progress_;
  common::ProgressTerminal terminal_;
  std::unique_ptr<common::ProgressBar> bar_;
};

}  // namespace arcpack
