// SPDX-License-Identifier: MIT
// Failure lines from the layers below the programs, passed to the lines
// the program installs: it alone knows its name.
#pragma once

namespace common {

/// Where reports go; until a program installs its own, nowhere.
struct ReportLines {
  void (*failure)(void* context, const char* what, const char* text);
  void* context;
};

void SetReportLines(ReportLines lines);

/// A failure about `what` (a native path or text; nullptr for none).
void ReportFailure(const char* what, const char* text);
/// ReportFailure with the system's words for `error` after TEXT:
/// "TEXT: reason"; an `error` of 0 adds none.
void ReportFailureWithReason(const char* what, const char* text, int error);

}  // namespace common
