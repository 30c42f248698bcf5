// SPDX-License-Identifier: MIT
// Which paths below a directory a run takes: the NAME words (shell
// patterns, each also taking what lies below a directory it matches), the
// names of -T and --no-wildcards (taken as they are, likewise) and the
// --exclude patterns, in the manner of tar. Patterns are given as the
// user typed them (native text) and matched, by common/name_pattern.h,
// against stored names: code page 932, '\' or '/' between levels.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace common {

class NameFilter {
 public:
  /// A NAME: matched against the whole path from its first level, and
  /// against each directory that holds it. "*", "?" and "[...]" match
  /// separators too. Without any, every path is selected. One with a
  /// character that has no code page 932 form selects nothing.
  void Select(const std::string& pattern);
  /// A name (-T, --no-wildcards): as Select, but every character stands
  /// for itself. It is read as --list and -0 show names: "\\" is one
  /// backslash, "\xHH" the stored byte HH, any other backslash itself.
  void SelectName(const std::string& name);
  /// A list of names, each taken by SelectName: one a line (a CR before
  /// the line feed is no part of it), or with `nulSeparated` ended by NUL
  /// bytes. Empty ones are no names.
  void SelectNameList(const std::string& list, bool nulSeparated);
  /// An --exclude pattern. One without '/' is matched against each level
  /// of a path (so "*.swp" leaves out a/.x.swp, ".git" all of a/.git/);
  /// one with '/' as Select matches.
  void Exclude(const std::string& pattern);
  /// --exclude-vcs: the directories and files of version control systems.
  void ExcludeVersionControl();
  /// --exclude-backups: what editors leave beside a file.
  void ExcludeBackups();

  /// Whether the stored name `stored` is taken: selected (or no NAME
  /// given) and not excluded. Marks each NAME that selects it as used.
  bool Takes(const std::string& stored);
  /// For a native path relative to the directory walked, matched as the
  /// stored name it packs to (one with no such name, which no archive
  /// holds, byte for byte as it is): whether the walk may skip what lies
  /// below the directory `native`, as it is excluded; and Takes.
  bool ExcludesNative(const char* native) const;
  bool TakesNative(const char* native);
  /// The NAME words that took no path so far, as they were given.
  std::vector<std::string> Unused() const;

 private:
  struct Pattern {
    std::string stored;  // its code page 932 form, trimmed
    bool storable = true;  // false: it has none and matches no stored name
    std::string native;  // as given, trimmed
    bool anchored = false;  // holds a separator
    bool literal = false;  // a name, not a pattern
  };
  struct Selected {
    Pattern pattern;
    std::string given;  // as the user wrote it, for messages
    bool used = false;
  };
  static Pattern Prepared(const std::string& given);
  static Pattern PreparedName(const std::string& given);
  void AddSelected(const Pattern& pattern, const std::string& given);
  bool ExcludesIn(const std::string& path, bool native) const;
  bool TakesIn(const std::string& path, bool native);
  std::vector<Selected> selected_;
  std::vector<Pattern> excluded_;
};

/// `text` with each '\' between levels turned into '/'. A '\' that is the
/// second byte of a double-byte character, as `isLeadByte` tells (nullptr:
/// none are), stays.
std::string WithSlashes(const char* text, bool (*isLeadByte)(unsigned char));

/// Reports each NAME that took nothing ("NAME: not in the archive");
/// false when there was one.
bool ReportUnusedNames(const NameFilter& filter);

}  // namespace common
