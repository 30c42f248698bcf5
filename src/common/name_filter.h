// Which paths below a directory a run takes: the NAME words (shell
// patterns, each also taking what lies below a directory it matches) and
// the --exclude patterns, in the manner of tar. Paths and patterns are
// native text with '/' between levels (WithSlashes makes them so).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class NameFilter {
 public:
  /// A NAME: matched against the whole path from its first level, and
  /// against each directory that holds it. "*", "?" and "[...]" match
  /// '/' too. Without any, every path is selected.
  void Select(const std::string& pattern);
  /// An --exclude pattern. One without '/' is matched against each level
  /// of a path (so "*.swp" leaves out a/.x.swp, ".git" all of a/.git/);
  /// one with '/' as Select matches.
  void Exclude(const std::string& pattern);
  /// --exclude-vcs: the directories and files of version control systems.
  void ExcludeVersionControl();
  /// --exclude-backups: what editors leave beside a file.
  void ExcludeBackups();

  bool Selects() const { return !selected_.empty(); }
  /// Whether the walk may skip what lies below the directory `path`:
  /// it is excluded, so nothing below it is taken.
  bool Excludes(const std::string& path) const;
  /// Whether `path` is taken: selected (or no NAME given) and not
  /// excluded. Marks each NAME that selects it as used.
  bool Takes(const std::string& path);
  /// The NAME words that took no path so far, as they were given.
  std::vector<std::string> Unused() const;

 private:
  struct Selected {
    std::string pattern;
    std::string given;  // as the user wrote it, for messages
    bool used = false;
  };
  std::vector<Selected> selected_;
  std::vector<std::string> excluded_;
};

/// `text` with each '\' between levels turned into '/'. A '\' that is the
/// second byte of a double-byte character, as `isLeadByte` tells (nullptr:
/// none are), stays.
std::string WithSlashes(const char* text, bool (*isLeadByte)(unsigned char));

/// Tells each NAME that took nothing ("arcpack: NAME: not in the archive");
/// false when there was one.
bool ReportUnusedNames(const NameFilter& filter);
