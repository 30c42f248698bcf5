// SPDX-License-Identifier: MIT
#include "arcpack/terminal_printer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/shown_name.h"
#include "common/control_escape.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/streams.h"
#include "platform/native_names.h"
#include "platform/standard_streams.h"
#include "unpack/entry_writer.h"

namespace arcpack {

namespace {

// Turns the events of a run into terminal lines and keeps them clear of the progress bar.
// RunStarted makes the bar, the byte and entry events move it, and RunDone destroys it; the
// handlers that write a line hide it first. Failure and note lines with a path or text to name go
// through WriteFailureLine, which reports from outside the class reach too once InstallReportLines
// has run. The alias and the quiet flag are shared by the whole process, not held per printer. An
// empty aliasedPath means that no alias is set.
std::string aliasedPath;
std::string aliasShown;
bool notesQuiet = false;

void FailureLine(void*, const char* what, const char* text) {
  WriteFailureLine(what, text);
}

}  // namespace

void InstallReportLines() {
  common::SetReportLines({FailureLine, nullptr});
}

// Copies both strings, so the caller's buffers may go afterwards; neither may be null. One alias
// is held at a time: a second call replaces the first.
void ShowPathAs(const char* path, const char* shown) {
  aliasedPath = path;
  aliasShown = shown;
}

void SetNotesQuiet(bool quiet) { notesQuiet = quiet; }

void WriteFailureLine(const char* what, const char* text) {
  char shown[common::EscapedCapacity(platform::NativePathLimit + 256)];
  char line[sizeof shown + 512];
  // Declared out here because `what` may point into it until the line is built.
  std::string named;
  // The path must end where `what` ends or at a comma: with "/tmp/in" shown as "-", "/tmp/in,
  // entry 2" becomes "-, entry 2", while "/tmp/in2" stays as it is.
  if (what != nullptr && !aliasedPath.empty() &&
      std::strncmp(what, aliasedPath.c_str(), aliasedPath.size()) == 0 &&
      (what[aliasedPath.size()] == 0 || what[aliasedPath.size()] == ',')) {
    named = aliasShown + (what + aliasedPath.size());
    what = named.c_str();
  }
  if (what == nullptr) {
    std::snprintf(line, sizeof line, "%s%s\n", common::PackReportPrefix, text);
  } else {
    common::EscapeControlBytes(what, shown, sizeof shown);
    std::snprintf(line, sizeof line, "%s%s: %s\n", common::PackReportPrefix,
                  shown, text);
  }
  platform::WriteErrorText(line);
}

TerminalPrinter::TerminalPrinter(RunShown shown, bool verbose, bool progress,
                                 common::ProgressTerminal terminal)
    : shown_(shown),
      verbose_(verbose),
      progress_(progress),
      terminal_(terminal) {}

void TerminalPrinter::RunStarted(std::uint64_t bytes, int entries) {
  bar_.reset(new common::ProgressBar(progress_, bytes, entries, terminal_));
}

void TerminalPrinter::BytesMoved(std::uint64_t bytes) {
  // Without a bar, before RunStarted or after RunDone, the event is dropped.
  if (bar_ != nullptr) bar_->AddBytes(bytes);
}

void TerminalPrinter::EntryReached(const common::EntryEvent&) {
  if (bar_ != nullptr) bar_->AddEntry();
}

// WriteFailureLine knows nothing of the bar, so a handler that writes must call this first.
void TerminalPrinter::HideBar() {
  if (bar_ != nullptr) bar_->Hide();
}

// An entry by its path, or by its stored name where it has none.
void TerminalPrinter::EntryLine(const common::EntryEvent& entry,
                                const char* text) {
  HideBar();
  if (entry.path == nullptr) {
    display::ReportStoredFailure(entry.stored, text);
  } else {
    WriteFailureLine(entry.path, text);
  }
}

void TerminalPrinter::EntryWritten(const common::EntryEvent& entry) {
  // Tested before HideBar, so a run without -v leaves the bar undisturbed.
  if (!verbose_) return;
  HideBar();
  if (shown_ == RunShown::Extract) {
    const std::size_t length = std::strlen(entry.path);
    // The extra byte is kept from EscapeControlBytes, so the newline appended below still fits.
    std::vector<char> shown(common::EscapedCapacity(length) + 1);
    common::EscapeControlBytes(entry.path, shown.data(), shown.size() - 1);
    std::strcat(shown.data(), "\n");
    platform::WriteOutputText(shown.data());
    return;
  }
  // The console shows the stored name in its own encoding, as it does the
  // unpacker's.
  char shown[common::EscapedCapacity(format::StoredNameRoom)];
  common::EscapeControlBytes(entry.stored, shown, sizeof shown);
  char line[sizeof shown + 64];
  // The index counts from 0 and is shown from 1: index 0 of 3 entries reads 1/3.
  std::snprintf(line, sizeof line, common::PackProgressLineFormat,
                entry.index + 1, entry.count, shown);
  if (shown_ == RunShown::PackToOutput) {
    platform::WriteConsoleError(line);
  } else {
    platform::WriteConsoleText(line);
  }
}

void TerminalPrinter::EntryKept(const common::EntryEvent& entry, bool told) {
  if (told) EntryLine(entry, EntryFaultText(unpack::EntryFault::Exists).text);
}

void TerminalPrinter::EntryFailed(const common::EntryEvent& entry,
                                  const common::FaultEvent& fault) {
  EntryLine(entry, fault.text);
}

void TerminalPrinter::EntryNoted(const common::EntryEvent& entry,
                                 const common::FaultEvent& fault) {
  EntryLine(entry, fault.text);
}

void TerminalPrinter::Failure(const char* what,
                              const common::FaultEvent& fault) {
  HideBar();
  WriteFailureLine(what, fault.text);
}

void TerminalPrinter::Note(const char* what, const char* text) {
  // Silences notes alone; Failure doesn't look at this flag.
  if (notesQuiet) return;
  HideBar();
  WriteFailureLine(what, text);
}

void TerminalPrinter::RunDone(const common::RunTotals&) { bar_.reset(); }

}  // namespace arcpack
