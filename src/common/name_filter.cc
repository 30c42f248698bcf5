// SPDX-License-Identifier: MIT
#include "common/name_filter.h"

#include <cstring>

#include "common/name_pattern.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/display_names.h"
#include "platform/native_names.h"
#include "platform/streams.h"

namespace common {

namespace {

// Separators are '\\' and '/' that are characters of their own.
template <typename Visit>
void EachSeparator(const std::string& path, PatternLeadByteTest isLeadByte,
                   Visit visit) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    // A pair is stepped over whole, so a 0x5C trail byte is not seen as a separator. A lead byte
    // that ends the path is a character of its own.
    if (isLeadByte != nullptr && isLeadByte(byte) && i + 1 < path.size()) {
      ++i;
    } else if (byte == '/' || byte == '\\') {
      // The visitor returns true to end the walk early.
      if (visit(i)) return;
    }
  }
}

// Without the separators that end it, as tar takes "cg/" for "cg"; one
// alone stays.
std::string Trimmed(const std::string& pattern, PatternLeadByteTest isLeadByte) {
  // Ends up just past the last character that is no separator: for "a/b//" it is 3.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const auto byte = static_cast<unsigned char>(pattern[i]);
    const std::size_t width =
        isLeadByte != nullptr && isLeadByte(byte) && i + 1 < pattern.size() ? 2
                                                                           : 1;
    if (width == 2 || (byte != '/' && byte != '\\')) keep = i + width;
    i += width;
  }
  // Text made of separators alone leaves keep at 0 and comes back as its first byte, so "//" gives
  // "/".
  return pattern.substr(0, keep == 0 && !pattern.empty() ? 1 : keep);
}

bool HoldsSeparator(const std::string& pattern, PatternLeadByteTest isLeadByte) {
  bool found = false;
  // The assignment is also the visitor's result, so the walk ends at the first separator.
  EachSeparator(pattern, isLeadByte, [&](std::size_t) { return found = true; });
  return found;
}

bool Matches(const std::string& pattern, bool literal, const char* text,
             PatternLeadByteTest isLeadByte) {
  // Both matchers want the whole of the text, so a caller that accepts a parent directory has to
  // pass that prefix itself.
  return literal ? NameMatches(pattern.c_str(), text, isLeadByte)
                 : PatternMatches(pattern.c_str(), text, isLeadByte);
}

// The whole path, or a directory that holds it, matches.
bool MatchesFromTheTop(const std::string& pattern, bool literal,
                       const std::string& path,
                       PatternLeadByteTest isLeadByte) {
  // For the path a/b/c this tries "a", "a/b" and then the whole, which is how the pattern a/b also
  // takes a/b/c.
  bool matched = false;
  EachSeparator(path, isLeadByte, [&](std::size_t end) {
    return matched = Matches(pattern, literal, path.substr(0, end).c_str(),
                             isLeadByte);
  });
  return matched || Matches(pattern, literal, path.c_str(), isLeadByte);
}

// Some level of the path matches.
bool MatchesALevel(const std::string& pattern, const std::string& path,
                   PatternLeadByteTest isLeadByte) {
  bool matched = false;
  // Where the level under test begins. After a walk without a match it is the start of the last
  // level, which no separator ends and which is tried after the walk.
  std::size_t start = 0;
  EachSeparator(path, isLeadByte, [&](std::size_t end) {
    matched = PatternMatches(pattern.c_str(),
                             path.substr(start, end - start).c_str(), isLeadByte);
    start = end + 1;
    return matched;
  });
  return matched ||
         PatternMatches(pattern.c_str(), path.c_str() + start, isLeadByte);
}

// As tar's --exclude-vcs and --exclude-backups leave out.
const char* const VersionControlNames[] = {
    ".git", ".gitignore", ".gitattributes", ".gitmodules", ".svn", ".hg",
    ".hgignore", ".hgtags", ".bzr", ".bzrignore", "CVS", ".cvsignore",
    "RCS", "SCCS", "_darcs"};
const char* const BackupPatterns[] = {"*~", "#*#", ".#*", ".*.swp"};

}  // namespace

// Makes both forms of a shell pattern, each trimmed with the lead-byte test of its own encoding.
// Anchoring is judged after trimming, so "cg/" still matches at any level while "a/b" matches from
// the top only.
NameFilter::Pattern NameFilter::Prepared(const std::string& given) {
  Pattern pattern;
  pattern.native = Trimmed(given, platform::IsDisplayLeadByte);
  std::vector<char> stored(given.size() + 2);
  pattern.storable =
      platform::NativePatternToStored(given.c_str(), stored.data(), stored.size());
  // Without a stored form this text stays empty, so the matching methods check storable before
  // they use it.
  if (pattern.storable) pattern.stored = Trimmed(stored.data(), platform::IsLeadByte);
  pattern.anchored = HoldsSeparator(pattern.native, platform::IsDisplayLeadByte);
  return pattern;
}

namespace {

// Gives -1 for anything but a hex digit; both cases are read, so "\x1B" and "\x1b" are the same
// byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name as --list and -0 show it, read back: its native text, and its
// stored form, false when a character has none. An escaped byte is a
// stored byte as it is, which may be no character of the code page.
bool ReadBack(const std::string& shown, std::string* native,
              std::string* stored) {
  bool storable = true;
  std::string text;  // native text since the last escape
  // Converts the text gathered so far in one piece and empties it. A failure is only noted: the
  // scan goes on, so that the native text is still complete, and the caller drops the stored form.
  const auto flush = [&] {
    std::vector<char> room(text.size() + 2);
    if (platform::NativePatternToStored(text.c_str(), room.data(),
                                        room.size())) {
      stored->append(room.data());
    } else {
      storable = false;
    }
    text.clear();
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    // Comes before the backslash tests, so that a 0x5C trail byte does not begin an escape.
    if (platform::IsDisplayLeadByte(byte) && i + 1 < shown.size()) {
      text.append(shown, i, 2);
      // The index moves on after its use here, and the loop's own step then passes the second
      // byte.
      native->append(shown, i++, 2);
      continue;
    }
    // Has to come before the hex test: two backslashes and "x41" are one backslash followed by the
    // plain text "x41", not an escaped byte.
    if (byte == '\\' && i + 1 < shown.size() && shown[i + 1] == '\\') {
      text.push_back('\\');
      native->push_back('\\');
      ++i;
      continue;
    }
    // An escape that is cut short or has a digit that is not hex falls through, and its backslash
    // stands for itself.
    if (byte == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x' &&
        HexValue(shown[i + 2]) >= 0 && HexValue(shown[i + 3]) >= 0) {
      const char escaped =
          static_cast<char>(HexValue(shown[i + 2]) * 16 + HexValue(shown[i + 3]));
      // The text before the escape is converted first, to keep the stored bytes in order; the
      // escaped byte is then added without conversion.
      flush();
      stored->push_back(escaped);
      native->push_back(escaped);
      i += 3;
      continue;
    }
    text.push_back(shown[i]);
    native->push_back(shown[i]);
  }
  // Text after the last escape is still waiting to be converted.
  flush();
  return storable;
}

}  // namespace

NameFilter::Pattern NameFilter::PreparedName(const std::string& given) {
  Pattern pattern;
  std::string native;
  std::string stored;
  pattern.storable = ReadBack(given, &native, &stored);
  // Trimming follows the reading back, so it works on the name's real characters and not on their
  // escapes.
  pattern.native = Trimmed(native, platform::IsDisplayLeadByte);
  if (pattern.storable) pattern.stored = Trimmed(stored, platform::IsLeadByte);
  pattern.anchored = true;
  // Makes TakesIn compare with NameMatches, where a '*' or '[' in the name is an ordinary
  // character.
  pattern.literal = true;
  return pattern;
}

// Keeps the words as given beside the prepared pattern, since Unused has to return them untrimmed
// and with their escapes.
void NameFilter::AddSelected(const Pattern& pattern, const std::string& given) {
  Selected selected;
  selected.pattern = pattern;
  selected.given = given;
  selected_.push_back(selected);
}

void NameFilter::Select(const std::string& pattern) {
  AddSelected(Prepared(pattern), pattern);
}

void NameFilter::SelectName(const std::string& name) {
  AddSelected(PreparedName(name), name);
}

void NameFilter::SelectNameList(const std::string& list, bool nulSeparated) {
  const char end = nulSeparated ? '\0' : '\n';
  for (std::size_t start = 0; start < list.size();) {
    std::size_t stop = list.find(end, start);
    // The last name needs no separator after it.
    if (stop == std::string::npos) stop = list.size();
    std::size_t length = stop - start;
    // "a\r" gives "a", and a line of a CR alone becomes empty and is passed over. In a
    // NUL-separated list a CR belongs to the name.
    if (!nulSeparated && length > 0 && list[stop - 1] == '\r') --length;
    if (length > 0) SelectName(list.substr(start, length));
    start = stop + 1;
  }
}

void NameFilter::Exclude(const std::string& pattern) {
  excluded_.push_back(Prepared(pattern));
}

void NameFilter::ExcludeVersionControl() {
  // None of these names holds a separator, so each is matched against every level of a path.
  for (const char* name : VersionControlNames) excluded_.push_back(Prepared(name));
}

void NameFilter::ExcludeBackups() {
  for (const char* pattern : BackupPatterns) excluded_.push_back(Prepared(pattern));
}

namespace {

// A native path's stored name, or false when it has none.
bool StoredForm(const char* native, std::string* stored) {
  std::vector<char> room(std::strlen(native) + 2);
  // An empty path is refused before the conversion; a conversion result of 0 means that there is
  // no stored name.
  if (native[0] == 0 ||
      platform::NativeNameToStored(native, room.data(), room.size()) == 0) {
    return false;
  }
  stored->assign(room.data());
  return true;
}

}  // namespace

bool NameFilter::ExcludesIn(const std::string& path, bool native) const {
  // The lead-byte test and the pattern text must be of the same encoding as the path, so the one
  // flag chooses both.
  const PatternLeadByteTest isLeadByte =
      native ? platform::IsDisplayLeadByte : platform::IsLeadByte;
  for (const Pattern& pattern : excluded_) {
    if (!native && !pattern.storable) continue;
    const std::string& text = native ? pattern.native : pattern.stored;
    // The literal flag is a fixed false because excluded_ is filled from Prepared alone, which
    // makes shell patterns.
    if (pattern.anchored ? MatchesFromTheTop(text, false, path, isLeadByte)
                         : MatchesALevel(text, path, isLeadByte)) {
      return true;
    }
  }
  return false;
}

bool NameFilter::TakesIn(const std::string& path, bool native) {
  // Exclusion is settled first, so a path left out does not mark any NAME as used.
  if (ExcludesIn(path, native)) return false;
  if (selected_.empty()) return true;
  const PatternLeadByteTest isLeadByte =
      native ? platform::IsDisplayLeadByte : platform::IsLeadByte;
  bool taken = false;
  // Goes through the whole list even after a match: two NAMEs may take the same path, and stopping
  // at the first would leave the second to be reported as unused.
  for (Selected& selected : selected_) {
    const Pattern& pattern = selected.pattern;
    if (!native && !pattern.storable) continue;
    if (MatchesFromTheTop(native ? pattern.native : pattern.stored,
                          pattern.literal, path, isLeadByte)) {
      selected.used = true;
      taken = true;
    }
  }
  return taken;
}

bool NameFilter::Takes(const std::string& stored) { return TakesIn(stored, false); }

bool NameFilter::ExcludesNative(const char* native) const {
  // The walk asks for every item; without --exclude, no name to convert.
  if (excluded_.empty()) return false;
  std::string stored;
  // The native text is matched only when the path has no stored form, so most of the work is done
  // in the encoding the archive uses.
  return StoredForm(native, &stored) ? ExcludesIn(stored, false)
                                     : ExcludesIn(native, true);
}

bool NameFilter::TakesNative(const char* native) {
  std::string stored;
  return StoredForm(native, &stored) ? TakesIn(stored, false)
                                     : TakesIn(native, true);
}

// Tells the truth only once the paths have all been through Takes or TakesNative; before that it
// also lists names still to be met. A NAME given twice without a match appears twice.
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
    // Copies a pair whole, so its trail byte escapes the replacement below. The result is as long
    // as the text.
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
  // Reports every unused name before returning, not just the first.
  for (const std::string& name : unused) {
    ReportFailure(name.c_str(), NotInArchiveText);
  }
  return unused.empty();
}

}  // namespace common
