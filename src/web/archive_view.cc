// SPDX-License-Identifier: MIT
#include "web/archive_view.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "archive/entry_rule.h"
#include "archive/index_encoder.h"
#include "archive/stored_name.h"
#include "common/name_pattern.h"
#include "display/entry_problems.h"
#include "display/walk_fault_text.h"
#include "platform/name_key.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"
#include "web/memory_stream.h"

namespace web {

namespace {

// As arcpack's readers: room past any path a system takes.
constexpr std::size_t NameRoom = 64 * 1024;

// Goes through the CP932 name one character at a time. Whatever has no printable UTF-8 form
// becomes \xHH for a single byte, so byte 0x1F comes out as the four characters \x1f.
std::string Shown(const std::string& stored) {
  static const char digits[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < stored.size();) {
    const auto byte = static_cast<unsigned char>(stored[i]);
    const std::size_t width = platform::posix::Cp932CharacterWidth(&stored[i]);
    char utf8[4];
    // Control bytes are ruled out before decoding: the decoder would hand most of them back as
    // valid one-byte characters, and they would reach the page raw.
    const std::size_t length =
        byte < 0x20 || byte == 0x7F
            ? 0
            : platform::posix::Cp932ToUtf8(&stored[i], width, utf8);
    if (length == 0) {
      shown += "\\x";
      shown.push_back(digits[byte >> 4]);
      shown.push_back(digits[byte & 0xF]);
      // One byte on, even where `width` was 2: the byte after a failed lead byte gets its own
      // chance to be shown as a character.
      ++i;
      continue;
    }
    shown.append(utf8, length);
    i += width;
  }
  return shown;
}

// The levels as the separators cut them: never the second byte of a
// double-byte character.
std::vector<std::string> ShownLevels(const std::string& stored) {
  std::vector<std::string> levels;
  std::string level;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto byte = static_cast<unsigned char>(stored[i]);
    if (format::IsNameSeparator(byte)) {
      // Empty levels are dropped here, so leading, doubled and trailing separators add nothing:
      // "/a//b/" gives "a" and "b".
      if (!level.empty()) levels.push_back(Shown(level));
      level.clear();
      continue;
    }
    level.push_back(stored[i]);
    // A lead byte takes the next byte along unexamined. In 0x83 0x5C the second byte equals '\'
    // and would otherwise cut the character in two. A lead byte that ends the name stands alone.
    if (platform::IsLeadByte(byte) && i + 1 < stored.size()) {
      level.push_back(stored[++i]);
    }
  }
  // A name that is empty or all separators still yields one empty level, so the result has at
  // least one element.
  if (!level.empty() || levels.empty()) levels.push_back(Shown(level));
  return levels;
}

// The problems arcpack --test tells of each entry, in its order.
void FindProblems(ArchiveView* view, const std::vector<bool>& nameTooLong,
                  const std::vector<bool>& leadsOutside) {
  display::EntryChecks checks(
      view->length, view->entries.empty() ? 0 : view->entries[0].offset,
      platform::IsLeadByte);
  // Lets the checker fetch the display name of an entry by its index, for wording that refers to
  // another entry.
  const auto shown = [view](int k) {
    return view->entries[static_cast<std::size_t>(k)].shown;
  };
  // Both flag vectors are indexed in step with `entries`; ViewIndex pushes to all three once per
  // entry.
  for (std::size_t i = 0; i < view->entries.size(); ++i) {
    ViewEntry& entry = view->entries[i];
    const display::CheckedEntry checked{entry.offset, entry.size, entry.stored,
                                        leadsOutside[i], nameTooLong[i]};
    for (display::EntryProblem& found :
         checks.Check(static_cast<int>(i), checked, shown)) {
      entry.problems.push_back(std::move(found.text));
    }
  }
}

// Where -x on Linux puts each entry: a later entry whose path is one file
// with an earlier one's takes its place, so only the later keeps a path.
void DropReplacedPaths(ArchiveView* view) {
  // Maps a path's key to the index of the latest entry seen under it.
  std::unordered_map<std::string, std::size_t> lastUnder;
  for (std::size_t i = 0; i < view->entries.size(); ++i) {
    ViewEntry& entry = view->entries[i];
    if (!entry.hasPath) continue;
    std::vector<char> key(platform::NameKeyRoom(entry.path.size()));
    if (!platform::NameKey(entry.path.c_str(), platform::NameForm::Native,
                           key.data(), key.size())) {
      // Without a key the entry cannot be compared: it keeps its path and displaces no other.
      continue;
    }
    // emplace leaves an existing slot as it is, so on a clash `last` still points at the earlier
    // entry. That one loses its path and the slot moves on to `i`. With entries 0, 3 and 7 on one
    // file, 3 clears 0, then 7 clears 3.
    const auto last = lastUnder.emplace(key.data(), i);
    if (last.second) continue;
    view->entries[last.first->second].hasPath = false;
    last.first->second = i;
  }
}

// The native path as the file system resolves it below the directory: runs
// of separators count once and "." levels go, as platform::NameKey has it
// on POSIX, so that a ZIP names the file -x writes.
std::string ResolvedPath(const std::string& native) {
  // Rebuilds the path from its levels: "./a//b/" becomes "a/b", and "." or "/" becomes "". A ".."
  // level is copied like a name, not resolved.
  std::string path;
  std::size_t start = 0;
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    const std::string level = native.substr(start, end - start);
    if (!level.empty() && level != ".") {
      if (!path.empty()) path.push_back('/');
      path += level;
    }
    // After the last level `end` is the size, so `start` passes it and the loop ends.
    start = end + 1;
  }
  return path;
}

// Escapes quotes, backslashes and control bytes and copies the rest unchanged, so `text` must
// already be UTF-8. The \x1f that Shown makes goes out with its backslash doubled and reads back
// as the same four characters.
void AppendJsonString(std::string* out, const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  out->push_back('"');
  for (const char c : text) {
    // Unsigned, because where char is signed a UTF-8 byte from 0x80 up would be negative and pass
    // for a control byte below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      out->append("\\u00");
      out->push_back(digits[byte >> 4]);
      out->push_back(digits[byte & 0xF]);
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

// A path -x writes may hold bytes that are no UTF-8 (a byte that is no
// character is kept as it is): the script gets those as numbers.
void AppendJsonBytes(std::string* out, const std::string& bytes) {
  out->push_back('[');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out->push_back(',');
    out->append(std::to_string(static_cast<unsigned char>(bytes[i])));
  }
  out->push_back(']');
}

}  // namespace

// Walks the index once and collects entries, then judges them in further passes. If the index is
// broken, entries read up to that point stay in the view, but without problems and without the
// range and replacement passes.
void ViewIndex(const unsigned char* bytes, std::size_t have,
               std::uint64_t length, ArchiveView* view) {
  *view = ArchiveView{};
  view->length = length;
  platform::Stream* stream = platform::OpenMemoryStream(bytes, have, length);
  format::IndexWalk walk;
  StartIndexWalk(&walk, stream);
  // Kept so that EncodeLikeIndex can write the same header into a new index.
  std::memcpy(view->header, walk.header, format::HeaderLength);
  // One buffer serves every entry, and the next NextIndexEntry call reuses it, so each name is
  // copied into its ViewEntry within the turn.
  std::unique_ptr<char[]> name(new char[NameRoom]);
  format::IndexEntry raw{};
  raw.name = name.get();
  raw.nameCapacity = NameRoom;
  std::vector<bool> nameTooLong;
  std::vector<bool> leadsOutside;
  while (NextIndexEntry(&walk, &raw)) {
    ViewEntry entry;
    std::memcpy(entry.lead, raw.lead, format::FirstLeadLength);
    entry.offset = raw.offset;
    entry.size = raw.size;
    entry.stored.assign(raw.name);
    entry.shown = Shown(entry.stored);
    entry.levels = ShownLevels(entry.stored);
    // A length equal to the capacity is already too long, as the closing NUL needs a byte: 65535
    // bytes fit, 65536 do not.
    const bool tooLong = raw.nameLength >= raw.nameCapacity;
    const bool outside = !tooLong && EntryLeadsOutside(raw, ".", /*windowsRules=*/false);
    bool mapped = false;
    if (!tooLong && !outside) {
      // A CP932 byte grows to at most three UTF-8 bytes, as single-byte katakana do, and one more
      // holds the NUL: a 10-byte name gets 31.
      std::vector<char> native(3 * entry.stored.size() + 1);
      mapped = platform::posix::MapToNativePath(raw.name, native.data(),
                                                native.size());
      if (mapped) entry.path = ResolvedPath(native.data());
    }
    // A name of separators and dots alone names the directory itself.
    entry.hasPath = mapped && !entry.path.empty();
    // A name that fails to map counts as too long too, unless it leads outside, so an entry never
    // carries both flags.
    nameTooLong.push_back(tooLong || (!outside && !mapped));
    leadsOutside.push_back(outside);
    view->entries.push_back(std::move(entry));
  }
  // Must be asked before the stream is closed.
  view->starved = platform::MemoryStreamStarved(stream);
  platform::CloseStream(stream);
  char text[256];
  if (display::IndexStopText(walk.state, walk.stopOffset, walk.fault, text,
                             sizeof text)) {
    view->broken = text;
  }
  // --test checks no entry of an index that does not complete.
  if (!view->broken.empty()) return;
  FindProblems(view, nameTooLong, leadsOutside);
  for (ViewEntry& entry : view->entries) {
    // -x writes no entry whose range it refuses.
    const auto end = static_cast<std::uint32_t>(entry.offset + entry.size);
    // The 32-bit sum catches a range that wraps: offset 0xFFFFFF00 plus size 0x200 gives 0x100,
    // below the offset, and is refused even in an archive longer than 4 GiB. The 64-bit sum then
    // catches a range that runs past the end.
    if (end < entry.offset || std::uint64_t{entry.offset} + entry.size > length) {
      entry.hasPath = false;
    }
  }
  // Has to follow the range pass: a later entry that is refused writes nothing, and must not take
  // the path from an earlier one that is written.
  DropReplacedPaths(view);
}

std::string ViewJson(const ArchiveView& view) {
  std::string out = "{\"starved\":";
  out += view.starved ? "true" : "false";
  out += ",\"broken\":";
  AppendJsonString(&out, view.broken);
  out += ",\"entries\":[";
  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    const ViewEntry& entry = view.entries[i];
    if (i > 0) out.push_back(',');
    out += "{\"offset\":" + std::to_string(entry.offset) +
           ",\"size\":" + std::to_string(entry.size) + ",\"name\":";
    AppendJsonString(&out, entry.shown);
    out += ",\"levels\":[";
    for (std::size_t l = 0; l < entry.levels.size(); ++l) {
      if (l > 0) out.push_back(',');
      AppendJsonString(&out, entry.levels[l]);
    }
    out += "],\"path\":";
    // null tells the script that no file is written. Otherwise the path goes out as byte values,
    // while "name" and "levels" are text for display.
    if (entry.hasPath) {
      AppendJsonBytes(&out, entry.path);
    } else {
      out += "null";
    }
    out += ",\"problems\":[";
    for (std::size_t p = 0; p < entry.problems.size(); ++p) {
      if (p > 0) out.push_back(',');
      AppendJsonString(&out, entry.problems[p]);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

bool PatternTakes(const std::string& pattern, const std::string& stored) {
  if (pattern.empty()) return true;
  // The pattern in code page 932, as arcpack matches a NAME; one with a
  // character the code page lacks takes nothing.
  std::string coded;
  for (std::size_t i = 0; i < pattern.size();) {
    const auto byte = static_cast<unsigned char>(pattern[i]);
    // The sequence length follows from its first byte: 1 below 0x80, then 2, 3 from 0xE0 and 4
    // from 0xF0.
    const std::size_t width =
        byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char out[2];
    // A sequence cut off by the end of the pattern gives 0 instead of being read past the end, and
    // the pattern then takes nothing.
    const std::size_t length =
        i + width <= pattern.size()
            ? platform::posix::Utf8ToCp932(&pattern[i], width, out)
            : 0;
    if (length == 0) return false;
    coded.append(out, length);
    i += width;
  }
  while (!coded.empty() &&
         format::IsNameSeparator(static_cast<unsigned char>(coded.back()))) {
    coded.pop_back();
  }
  // A pattern of separators alone, such as "/", ends up here and takes every name, like an empty
  // one.
  if (coded.empty()) return true;
  // The whole name, then each directory that holds it.
  if (common::PatternMatches(coded.c_str(), stored.c_str(),
                             platform::IsLeadByte)) {
    return true;
  }
  // Tries the part before each separator: for "a/b/c" that is "a", then "a/b". Second bytes of
  // double-byte characters are skipped, so none is taken for a separator.
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto byte = static_cast<unsigned char>(stored[i]);
    if (platform::IsLeadByte(byte) && i + 1 < stored.size()) {
      ++i;
      continue;
    }
    if (!format::IsNameSeparator(byte)) continue;
    if (common::PatternMatches(coded.c_str(), stored.substr(0, i).c_str(),
                               platform::IsLeadByte)) {
      return true;
    }
  }
  return false;
}

std::vector<unsigned char> EncodeLikeIndex(
    const ArchiveView& view, const std::vector<std::uint32_t>& sizes,
    std::vector<std::uint32_t>* offsets) {
  const int count = static_cast<int>(view.entries.size());
  // `sizes` must hold one size per entry; otherwise the result is empty and `offsets` is left as
  // it was.
  if (count == 0 || sizes.size() != view.entries.size()) return {};
  std::uint64_t nameBytes = 0;
  for (const ViewEntry& entry : view.entries) nameBytes += entry.stored.size();
  // The index length is needed first, since the first entry's bytes start right behind the index.
  // With an index of 100 bytes and sizes 10, 0 and 5, the offsets are 100, 110 and 110.
  const std::uint64_t indexLength = format::IndexLength(count, nameBytes);
  std::uint64_t at = indexLength;
  offsets->clear();
  for (const std::uint32_t size : sizes) {
    offsets->push_back(static_cast<std::uint32_t>(at));
    at += size;
    // `offsets` is partly filled by now, so callers must go by the empty result and not by its
    // contents.
    if (at > format::ArchiveLimit) return {};
  }
  std::vector<unsigned char> index(static_cast<std::size_t>(indexLength));
  // `written` is where the next record goes. The buffer is exactly `indexLength` bytes, so the
  // header and records must add up to no more than format::IndexLength foretold.
  std::size_t written = format::EncodeHeader(view.header, index.data());
  for (int i = 0; i < count; ++i) {
    const ViewEntry& entry = view.entries[static_cast<std::size_t>(i)];
    format::EntryRecord record{entry.lead,
                               (*offsets)[static_cast<std::size_t>(i)],
                               sizes[static_cast<std::size_t>(i)],
                               entry.stored.data(), entry.stored.size()};
    written += EncodeEntryRecord(i, record, index.data() + written);
  }
  return index;
}

}  // namespace web
