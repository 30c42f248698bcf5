// SPDX-License-Identifier: MIT
#include "common/report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/control_escape.h"
#include "common/texts.h"
#include "platform/native_names.h"
#include "platform/standard_streams.h"
#include "platform/streams.h"

namespace {
std::string aliasedPath;
std::string aliasShown;
}  // namespace

void ShowPathAs(const char* path, const char* shown) {
  aliasedPath = path;
  aliasShown = shown;
}

void ReportFailure(const char* what, const char* text) {
  char shown[EscapedCapacity(platform::NativePathLimit + 256)];
  char line[sizeof shown + 512];
  std::string named;
  if (what != nullptr && !aliasedPath.empty() &&
      std::strncmp(what, aliasedPath.c_str(), aliasedPath.size()) == 0 &&
      (what[aliasedPath.size()] == 0 || what[aliasedPath.size()] == ',')) {
    named = aliasShown + (what + aliasedPath.size());
    what = named.c_str();
  }
  if (what == nullptr) {
    std::snprintf(line, sizeof line, "%s%s\n", PackReportPrefix, text);
  } else {
    EscapeControlBytes(what, shown, sizeof shown);
    std::snprintf(line, sizeof line, "%s%s: %s\n", PackReportPrefix, shown,
                  text);
  }
  platform::WriteErrorText(line);
}

void ReportFailureWithReason(const char* what, const char* text, int error) {
  if (error == 0) {
    ReportFailure(what, text);
    return;
  }
  char line[512];
  std::snprintf(line, sizeof line, ReasonFormat, text,
                platform::ErrorText(error));
  ReportFailure(what, line);
}

namespace {
bool notesQuiet = false;
}  // namespace

void ReportNote(const char* what, const char* text) {
  if (!notesQuiet) ReportFailure(what, text);
}

void SetNotesQuiet(bool quiet) { notesQuiet = quiet; }
