// SPDX-License-Identifier: MIT
// The packer's name rules on their own: the packed order, and which names
// are refused for clashing with another (the same stored name, or one an
// unpacker on Windows would write to the same file).
#include "pack/name_clash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pack/pack_table.h"
#include "platform/streams.h"
#include "support/fake_platform.h"

namespace {

pack::PackEntry Named(const std::string& stored) {
  pack::PackEntry entry{};
  std::memcpy(entry.stored, stored.c_str(), stored.size() + 1);
  entry.storedLength = static_cast<std::uint32_t>(stored.size());
  // No name here holds a 0x5C trail byte after its last backslash.
  const std::size_t slash = stored.rfind('\\');
  entry.directoryLength =
      static_cast<std::uint32_t>(slash == std::string::npos ? 0 : slash + 1);
  return entry;
}

// Root first, then directories in byte order, each directory's files
// together: a\b\c.txt after a\c.txt, which whole names in byte order would
// not give. Bytes above 0x7F sort after ASCII.
TEST(StoredOrder, KeepsEachDirectorysFilesTogether) {
  const std::vector<std::string> packed = {
      "readme.txt", "\x8e\x86.txt",  "a\\a.txt",
      "a\\ba.txt",  "a\\c.txt",      "a\\b\\c.txt",
      "ab\\a.txt",  "se\\click.wav", "\x83\x5c\x83\x74\x83\x67\\chapter.txt"};
  std::vector<pack::PackEntry> entries;
  for (const std::string& name : packed) entries.push_back(Named(name));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_FALSE(StoredOrder(&entries[i], &entries[i])) << packed[i];
    for (std::size_t k = i + 1; k < entries.size(); ++k) {
      SCOPED_TRACE(packed[i] + " before " + packed[k]);
      EXPECT_TRUE(StoredOrder(&entries[i], &entries[k]));
      EXPECT_FALSE(StoredOrder(&entries[k], &entries[i]));
    }
  }
}

// A file under the directory is found for an entry by the system's key:
// spellings of one path find it, other paths do not.
TEST(NativeKey, SpellingsOfOnePathAreOne) {
  const std::string separator(1, platform::NativeSeparator());
  const std::string path = "cg" + separator + "title.bmp";
  EXPECT_EQ(
      pack::NativeKey(path.c_str()),
      pack::NativeKey(("cg" + separator + separator + "title.bmp").c_str()));
  EXPECT_EQ(pack::NativeKey(path.c_str()),
            pack::NativeKey(("." + separator + path).c_str()));
  EXPECT_NE(pack::NativeKey(path.c_str()), pack::NativeKey("cgtitle.bmp"));
  EXPECT_NE(pack::NativeKey(path.c_str()),
            pack::NativeKey(("cg" + separator + "title.bmq").c_str()));
}

struct ClashCase {
  const char* label;
  std::vector<std::string> table;  // entries already in the archive
  std::vector<std::string> names;  // the files' stored names, packed order
  // Per name: "kept", or whom it clashes with ("name N", "table N") and
  // whether the stored names are the same ("same") or spelt otherwise.
  std::vector<std::string> expected;
};

std::vector<ClashCase> ClashCases() {
  return {
      {"distinct names", {}, {"a.txt", "b.txt", "cg\\a.txt"},
       {"kept", "kept", "kept"}},
      {"one name twice", {}, {"a.txt", "a.txt"}, {"kept", "name 0 same"}},
      {"names equal but for case", {}, {"cg\\Title.bmp", "cg\\title.bmp"},
       {"kept", "name 0 case"}},
      {"a directory's case", {}, {"CG\\a.bmp", "cg\\a.bmp"},
       {"kept", "name 0 case"}},
      {"a longer name is another", {}, {"a.txt", "a.txt2", "A.TXT2"},
       {"kept", "kept", "name 1 case"}},
      {"clashes apart from each other", {},
       {"A.txt", "b.txt", "B.txt", "a.txt"},
       {"kept", "kept", "name 1 case", "name 0 case"}},
      {"three of one name clash with the first", {},
       {"A.txt", "a.TXT", "a.txt"},
       {"kept", "name 0 case", "name 0 case"}},
      {"an entry of the table", {"cg\\a.bmp", "se\\b.wav"},
       {"cg\\a.bmp", "SE\\B.wav", "se\\c.wav"},
       {"table 0 same", "table 1 case", "kept"}},
      // The first a.txt is refused, so the second clashes with the entry
      // and not with it.
      {"a refused name is no partner", {"A.txt"}, {"a.txt", "a.txt"},
       {"table 0 case", "table 0 case"}},
      {"a letter as a trail byte", {}, {"\x83\x41.txt", "\x83\x61.txt"},
       {"kept", "kept"}},
      // Windows drops a level's trailing dots and blanks.
      {"trailing dots and blanks", {},
       {"abc.txt", "abc.txt ", "abc.txt.", "dir\\a.txt", "dir.\\a.txt"},
       {"kept", "name 0 case", "name 0 case", "kept", "name 3 case"}},
      // Letters beyond ASCII: fullwidth, Greek, Cyrillic capitals.
      {"case beyond ASCII", {},
       {"\x82\x60.txt", "\x82\x81.txt", "\x83\x9f.txt", "\x83\xbf.txt",
        "\x84\x40.txt", "\x84\x70.txt"},
       {"kept", "name 0 case", "kept", "name 2 case", "kept", "name 4 case"}},
      // 81 E6, 87 9A and FA 5B are one character.
      {"one character in three forms", {"\x81\xe6.txt"},
       {"\x87\x9a.txt", "\xfa\x5b.txt"},
       {"table 0 case", "table 0 case"}},
  };
}

std::string Described(const pack::PackEntry* other, const pack::PackEntry& name,
                      const pack::PackTable& table,
                      const std::vector<pack::PackEntry>& names) {
  if (other == nullptr) return "kept";
  const std::string same = SameStored(name, *other) ? " same" : " case";
  if (other >= table.entries && other < table.entries + table.count) {
    return "table " + std::to_string(other - table.entries) + same;
  }
  return "name " + std::to_string(other - names.data()) + same;
}

// Windows' rule holds whatever the system packing: the fake's file system
// keeps case apart.
TEST(FindClashes, EachNameClashesWithTheFirstKeptNameOrTableEntry) {
  fake::Reset();
  const pack::PackTableGuard table(pack::ObtainPackTable());
  ASSERT_NE(table, nullptr);
  for (const ClashCase& c : ClashCases()) {
    SCOPED_TRACE(c.label);
    table->count = static_cast<int>(c.table.size());
    for (int k = 0; k < table->count; ++k) table->entries[k] = Named(c.table[k]);
    std::vector<pack::PackEntry> names;
    for (const std::string& name : c.names) names.push_back(Named(name));
    std::vector<const pack::PackEntry*> order;
    for (const pack::PackEntry& name : names) order.push_back(&name);
    std::vector<const pack::PackEntry*> clashes(names.size(), &names[0]);
    FindClashes(order.data(), static_cast<int>(order.size()), table.get(),
                table->count, clashes.data());
    std::vector<std::string> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
      found.push_back(Described(clashes[i], names[i], *table, names));
    }
    EXPECT_EQ(found, c.expected);
  }
}

}  // namespace
