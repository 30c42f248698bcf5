#include "common/name_filter.h"

#include "common/report.h"
#include "common/texts.h"
#include "platform/tree.h"

namespace {

std::string Trimmed(const std::string& pattern) {
  std::string trimmed = WithSlashes(pattern.c_str(), platform::IsDisplayLeadByte);
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

// The whole path, or a directory that holds it, matches.
bool MatchesFromTheTop(const std::string& pattern, const std::string& path) {
  for (std::size_t end = path.find('/'); end != std::string::npos;
       end = path.find('/', end + 1)) {
    if (platform::PatternMatches(pattern.c_str(), path.substr(0, end).c_str())) {
      return true;
    }
  }
  return platform::PatternMatches(pattern.c_str(), path.c_str());
}

// Some level of the path matches.
bool MatchesALevel(const std::string& pattern, const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string level = path.substr(start, end - start);
    if (platform::PatternMatches(pattern.c_str(), level.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// As tar's --exclude-vcs and --exclude-backups leave out.
const char* const VersionControlNames[] = {
    ".git", ".gitignore", ".gitattributes", ".gitmodules", ".svn", ".hg",
    ".hgignore", ".hgtags", ".bzr", ".bzrignore", "CVS", ".cvsignore",
    "RCS", "SCCS", "_darcs"};
const char* const BackupPatterns[] = {"*~", "#*#", ".#*", ".*.swp"};

}  // namespace

void NameFilter::Select(const std::string& pattern) {
  Selected selected;
  selected.pattern = Trimmed(pattern);
  selected.given = pattern;
  selected_.push_back(selected);
}

void NameFilter::Exclude(const std::string& pattern) {
  excluded_.push_back(Trimmed(pattern));
}

void NameFilter::ExcludeVersionControl() {
  for (const char* name : VersionControlNames) excluded_.push_back(name);
}

void NameFilter::ExcludeBackups() {
  for (const char* pattern : BackupPatterns) excluded_.push_back(pattern);
}

bool NameFilter::Excludes(const std::string& path) const {
  for (const std::string& pattern : excluded_) {
    const bool anchored = pattern.find('/') != std::string::npos;
    if (anchored ? MatchesFromTheTop(pattern, path)
                 : MatchesALevel(pattern, path)) {
      return true;
    }
  }
  return false;
}

bool NameFilter::Takes(const std::string& path) {
  if (Excludes(path)) return false;
  if (selected_.empty()) return true;
  bool taken = false;
  for (Selected& selected : selected_) {
    if (MatchesFromTheTop(selected.pattern, path)) {
      selected.used = true;
      taken = true;
    }
  }
  return taken;
}

std::vector<std::string> NameFilter::Unused() const {
  std::vector<std::string> unused;
  for (const Selected& selected : selected_) {
    if (!selected.used) unused.push_back(selected.given);
  }
  return unused;
}

std::string WithSlashes(const char* text, bool (*isLeadByte)(unsigned char)) {
  std::string out;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isLeadByte != nullptr && isLeadByte(byte) && text[i + 1] != 0) {
      out.push_back(text[i]);
      out.push_back(text[++i]);
    } else {
      out.push_back(byte == '\\' ? '/' : text[i]);
    }
  }
  return out;
}

bool ReportUnusedNames(const NameFilter& filter) {
  const std::vector<std::string> unused = filter.Unused();
  for (const std::string& name : unused) {
    ReportFailure(name.c_str(), NotInArchiveText);
  }
  return unused.empty();
}
