// SPDX-License-Identifier: MIT
// A RunEvents that keeps what it hears as lines, so that a test checks a
// run's events without parsing standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/run_events.h"

class RecordingEvents : public common::RunEvents {
 public:
  /// "written NAME PATH", "kept NAME told", "failed NAME KIND error",
  /// "failure WHAT KIND", "done 2 8"...: one line per event, less the
  /// bytes moved, which only add up (`bytes`).
  std::vector<std::string> lines;
  std::uint64_t bytes = 0;
  std::uint64_t startBytes = 0;
  int startEntries = -1;
  int reached = 0;  ///< EntryReached calls; each must be the next index

  void RunStarted(std::uint64_t total, int entries) override {
    startBytes = total;
    startEntries = entries;
  }
  void BytesMoved(std::uint64_t moved) override { bytes += moved; }
  void EntryReached(const common::EntryEvent& entry) override {
    if (entry.index == reached && entry.count == startEntries) ++reached;
  }
  void EntryWritten(const common::EntryEvent& entry) override {
    lines.push_back("written " + Named(entry) + " " +
                    std::to_string(entry.bytes));
  }
  void EntryKept(const common::EntryEvent& entry, bool told) override {
    lines.push_back("kept " + Named(entry) + (told ? " told" : " silent"));
  }
  void EntryFailed(const common::EntryEvent& entry,
                   const common::FaultEvent& fault) override {
    lines.push_back("failed " + Named(entry) + " " + Fault(fault));
  }
  void EntryNoted(const common::EntryEvent& entry,
                  const common::FaultEvent& fault) override {
    lines.push_back("noted " + Named(entry) + " " + Fault(fault));
  }
  void Failure(const char* what, const common::FaultEvent& fault) override {
    lines.push_back(std::string("failure ") + (what ? what : "-") + " " +
                    Fault(fault));
  }
  void Note(const char* what, const char* text) override {
    lines.push_back(std::string("note ") + (what ? what : "-") + " " + text);
  }
  void RunDone(const common::RunTotals& totals) override {
    lines.push_back("done " + std::to_string(totals.entries) + " " +
                    std::to_string(totals.bytes));
  }

 private:
  static std::string Named(const common::EntryEvent& entry) {
    return std::string(entry.stored) + " " + (entry.path ? entry.path : "-");
  }
  // The kind, and whether the system's error came with it.
  static std::string Fault(const common::FaultEvent& fault) {
    return std::string(fault.kind) + (fault.error != 0 ? " error" : "");
  }
};
