// SPDX-License-Identifier: MIT
// Failure and note lines from the layers below the programs, passed to the
// lines the program installs: it alone knows its name and its -q.
#pragma once

namespace common {

/// Where reports go; until a program installs its own, nowhere.
struct ReportLines {
  void (*failure)(void* context, const char* what, const char* text);
  void (*note)(void* context, const char* what, const char* text);
  void* context;
};

void SetReportLines(ReportLines lines);

/// A failure about `what` (a native path or text; nullptr for none).
void ReportFailure(const char* what, const char* text);
/// ReportFailure with the system's words for `error` after TEXT:
/// "TEXT: reason"; an `error` of 0 adds none.
void ReportFailureWithReason(const char* what, const char* text, int error);
/// A note, not a failure.
void ReportNote(const char* what, const char* text);

}  // namespace common
