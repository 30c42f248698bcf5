// SPDX-License-Identifier: MIT
// arcpack's --json printer: one JSON object per event and line on standard
// output, for a program to read instead of the terminal's lines.
#pragma once

#include <string>

#include "common/run_events.h"

namespace arcpack {

/// Each line is an object with "event": "written", "kept", "failed",
/// "noted" (told, but written), "failure" (of no one entry), "note" or
/// "done". An entry's carry "name" (the stored name in UTF-8, or null and
/// "stored_hex") and "path" (or null); a fault's "kind", "text" and
/// "error" (the system's message, or null). Notes follow -q.
class JsonPrinter : public common::RunEvents {
 public:
  explicit JsonPrinter(bool quiet) : quiet_(quiet) {}

  void RunStarted(std::uint64_t, int) override {}
  void BytesMoved(std::uint64_t) override {}
  void EntryReached(const common::EntryEvent&) override {}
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
  void Begin(const char* event);
  void Entry(const common::EntryEvent& entry);
  void What(const char* what);  // a text, or null
  void Fault(const common::FaultEvent& fault);
  void End();

  bool quiet_;
  std::string line_;  // kept from line to line: no allocation per event
};

}  // namespace arcpack
