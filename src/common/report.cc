// SPDX-License-Identifier: MIT
#include "common/report.h"

#include <cstdio>

#include "common/texts.h"
#include "platform/native_names.h"
#include "platform/standard_streams.h"
#include "platform/streams.h"

namespace common {

namespace {
ReportLines installed{nullptr, nullptr};
}  // namespace

// Only the context pointer is stored, so what it points to must stay valid while reports can still
// reach it.
void SetReportLines(ReportLines lines) { installed = lines; }

void ReportFailure(const char* what, const char* text) {
  if (installed.failure != nullptr) installed.failure(installed.context, what, text);
}

void ReportFailureWithReason(const char* what, const char* text, int error) {
  if (error == 0) {
    ReportFailure(what, text);
    return;
  }
  // A longer line is cut to 511 bytes and the zero. The buffer ends with this call, so the
  // installed failure must copy what it keeps.
  char line[512];
  std::snprintf(line, sizeof line, ReasonFormat, text,
                platform::ErrorText(error));
  ReportFailure(what, line);
}

}  // namespace common
