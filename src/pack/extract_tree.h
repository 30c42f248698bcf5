// arcpack --extract: unpacks an archive into a directory tree, the same
// tree arcunpack makes, without a question, an alert or a length limit of
// its own.
#pragma once

#include <string>
#include <vector>

struct ExtractRequest {
  const char* archive = nullptr;  ///< native path
  const char* dir = nullptr;      ///< native path, not empty
  /// Stored names to unpack, with '\' or '/' between levels; a name also
  /// takes every entry below it. Empty: every entry.
  std::vector<std::string> names;
  bool verbose = false;   ///< each file written goes to standard output
  int jobs = 1;           ///< writers side by side (1 to MaxJobs)
  bool progress = false;  ///< a progress bar on standard error may show
};

/// Makes `dir` and its missing parents and writes each entry asked for to
/// the file its stored name gives below it, replacing what is there. Every
/// entry not written, and every name that takes none, gets a line on
/// standard error. A broken index writes nothing. True when every entry
/// asked for was written.
bool ExtractTree(const ExtractRequest& request);
