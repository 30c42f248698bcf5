// SPDX-License-Identifier: MIT
// arcpack's --json printer: one JSON object per event and line on standard
// output, for a program to read instead of the terminal's lines.
#pragma once

#include <string>

#include "common/run_events.h"

/// Each line is an object with "event": "written", "kept", "failed",
/// "noted" (told, but written), "failure" (of no one entry), "note" or
/// "done". An entry's carry "name" (the stored name in UTF-8, or null and
/// "stored_hex") and "path" (or null); a fault's "kind", "text" and
/// "error" (the system's message, or null). Notes follow -q.
class JsonPrinter : public RunEvents {
 public:
  explicit JsonPrinter(bool quiet) : quiet_(quiet) {}

  void RunStarted(std::uint64_t, int) override {}
  void BytesMoved(std::uint64_t) override {}
  void EntryReached(const EntryEvent&) override {}
  void EntryWritten(const EntryEvent& entry) override;
  void EntryKept(const EntryEvent& entry, bool told) override;
  void EntryFailed(const EntryEvent& entry, const FaultEvent& fault) override;
  void EntryNoted(const EntryEvent& entry, const FaultEvent& fault) override;
  void Failure(const char* what, const FaultEvent& fault) override;
  void Note(const char* what, const char* text) override;
  void RunDone(const RunTotals& totals) override;

 private:
  void Begin(const char* event);
  void Entry(const EntryEvent& entry);
  void What(const char* what);  // a text, or null
  void Fault(const FaultEvent& fault);
  void End();

  bool quiet_;
  std::string line_;  // kept from line to line: no allocation per event
};
