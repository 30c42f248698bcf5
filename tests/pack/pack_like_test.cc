// SPDX-License-Identifier: MIT
// Repacking like an original archive, and reading an original's index with
// what a repack keeps: header, lead bytes, order, byte ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcunpack/index_reader.h"
#include "display/index_report.h"
#include "archive_writer.h"
#include "pack/original_index.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"
#include "pack_tree.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

class PackLikeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(MakeDir(Root()));
  }
  void TearDown() override { EXPECT_EQ(fake::LocalBlocksHeld(), 0); }

  std::string Root() const { return dir_.Join("tree"); }
  std::string Original() const { return dir_.Join("original.arc"); }
  std::string Target() const { return dir_.Join("new.arc"); }

  bool Repack(const std::string& original,
              pack::NewFiles newFiles = pack::NewFiles::Refuse) {
    EXPECT_TRUE(archive_writer::WriteFile(Original(), original));
    pack::PackOptions options;
    options.newFiles = newFiles;
    return RepackLike(Original().c_str(), Root().c_str(), Target().c_str(),
                      options);
  }

  TempDir dir_;
};

// Header "HDR" and lead bytes of many values for the first `kept` entries;
// those after keep lead bytes of zero.
std::string Decorated(const std::vector<archive_writer::Entry>& entries,
                      std::size_t kept = 99) {
  std::string bytes = archive_writer::BuildArchive(entries);
  bytes.replace(0, 3, "HDR");
  bytes.replace(archive_writer::PlaceOf(entries, 0).lead, 5,
                "\x01\x02\x03\x04\x05");
  for (std::size_t i = 1; i < entries.size() && i < kept; ++i) {
    bytes.replace(archive_writer::PlaceOf(entries, i).lead, 4,
                  std::string(4, static_cast<char>(0xF0 + i)));
  }
  return bytes;
}

const std::vector<archive_writer::Entry> ThreeEntries = {
    {"se\\b.wav", "sound"}, {"cg\\a.bmp", "picture"}, {"readme.txt", "text"}};

TEST_F(PackLikeTest, KeepsHeaderLeadBytesAndOrder) {
  const std::string original = Decorated(ThreeEntries);
  ASSERT_TRUE(Repack(original));
  EXPECT_TRUE(ReadWholeFile(Target()) == original);
}

TEST_F(PackLikeTest, TakesTheFilesThatAreThere) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"cg/a.bmp", "a new picture"}}));
  ASSERT_TRUE(Repack(Decorated(ThreeEntries)));
  EXPECT_TRUE(ReadWholeFile(Target()) ==
              Decorated({ThreeEntries[0],
                         {"cg\\a.bmp", "a new picture"},
                         ThreeEntries[2]}));
}

// Where the file system ignores case, the file an entry was unpacked to
// may carry another directory's case: it is still that entry's. Where it
// tells case, it is a file of its own, which the original does not hold.
TEST_F(PackLikeTest, MatchesFilesAsTheFileSystemNamesThem) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"CG/A.bmp", "new"}}));
#ifdef _WIN32
  ASSERT_TRUE(Repack(Decorated(ThreeEntries)));
  EXPECT_TRUE(ReadWholeFile(Target()) ==
              Decorated({ThreeEntries[0], {"cg\\a.bmp", "new"}, ThreeEntries[2]}));
#else
  EXPECT_FALSE(Repack(Decorated(ThreeEntries)));
  EXPECT_FALSE(PathExists(Target()));
#endif
}

TEST_F(PackLikeTest, AddsNewFilesAtTheEndWithZeroLeadBytes) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"se/c.wav", "new sound"},
                                        {"added.txt", "added"}}));
  EXPECT_FALSE(Repack(Decorated(ThreeEntries)));
  EXPECT_FALSE(PathExists(Target()));
  ASSERT_TRUE(Repack(Decorated(ThreeEntries), pack::NewFiles::Append));
  std::string expected = Decorated(
      {ThreeEntries[0], ThreeEntries[1], ThreeEntries[2],
       {"added.txt", "added"}, {"se\\c.wav", "new sound"}},
      3);
  EXPECT_TRUE(ReadWholeFile(Target()) == expected);
}

// Zero bytes that vanish from a name are not kept: the name is written as
// the reader gathered it, and the entries read back the same.
TEST_F(PackLikeTest, WritesNamesAsTheReaderGathersThem) {
  const std::string name("ab\0cdef.bin", 11);
  ASSERT_TRUE(Repack(archive_writer::BuildArchive({{name, "data"}})));
  EXPECT_TRUE(ReadWholeFile(Target()) ==
              archive_writer::BuildArchive({{"abcdef.bin", "data"}}));
}

TEST_F(PackLikeTest, ReplacesTheOriginalItself) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"readme.txt", "changed"}}));
  ASSERT_TRUE(archive_writer::WriteFile(Original(), Decorated(ThreeEntries)));
  ASSERT_TRUE(RepackLike(Original().c_str(), Root().c_str(), Original().c_str(),
                         pack::PackOptions()));
  EXPECT_TRUE(ReadWholeFile(Original()) ==
              Decorated({ThreeEntries[0], ThreeEntries[1],
                         {"readme.txt", "changed"}}));
  EXPECT_EQ(ListTree(dir_.path()), "original.arc\ntree/\ntree/readme.txt\n");
}

// The original's entries count towards the limit of the archive written.
TEST_F(PackLikeTest, RefusesAnAddedFileBeyondTableCapacity) {
  std::vector<archive_writer::Entry> full;
  for (int i = 0; i < format::TableCapacity; ++i) {
    full.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  ASSERT_TRUE(pack_tree::Write(Root(), {{"added.txt", "one too many"}}));
  EXPECT_FALSE(
      Repack(archive_writer::BuildArchive(full), pack::NewFiles::Append));
  EXPECT_FALSE(PathExists(Target()));
  full.pop_back();
  ASSERT_TRUE(
      Repack(archive_writer::BuildArchive(full), pack::NewFiles::Append));
  full.push_back({"added.txt", "one too many"});
  EXPECT_TRUE(ReadWholeFile(Target()) == archive_writer::BuildArchive(full));
}

// An entry kept from the original needs its bytes there; one that a file
// replaces does not.
TEST_F(PackLikeTest, RefusesAnEntryWhoseBytesAreMissing) {
  std::string original = Decorated(ThreeEntries);
  original.resize(original.size() - 1);
  EXPECT_FALSE(Repack(original));
  EXPECT_FALSE(PathExists(Target()));
  ASSERT_TRUE(pack_tree::Write(Root(), {{"readme.txt", "whole"}}));
  EXPECT_TRUE(Repack(original));
}

// The original's index as the packer reads it, next to the project's
// reader: the same entries, and the failures where the reader fails.
struct IndexCase {
  const char* label;
  std::string bytes;
  reader::IndexRead expected;
};

std::vector<IndexCase> IndexCases() {
  const std::string good = Decorated(ThreeEntries);
  std::string passing = good;
  passing.replace(8, 4, std::string("\x1c\0\0\0", 4));  // inside entry 0's name
  std::vector<archive_writer::Entry> many;
  for (int i = 0; i <= format::TableCapacity; ++i) {
    many.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  std::vector<archive_writer::Entry> most(many.begin(), many.end() - 1);
  return {
      {"three entries", good, reader::IndexRead::Read},
      {"3000 entries", archive_writer::BuildArchive(most),
       reader::IndexRead::Read},
      {"a name of 125 bytes",
       archive_writer::BuildArchive({{std::string(125, 'n'), "x"}}),
       reader::IndexRead::Read},
      {"empty", "", reader::IndexRead::Broken},
      {"cut in the header", good.substr(0, 2), reader::IndexRead::Broken},
      {"cut in a field", good.substr(0, 14), reader::IndexRead::Broken},
      {"cut in the index", good.substr(0, 40), reader::IndexRead::Broken},
      {"index passing entry 0's data", passing, reader::IndexRead::Broken},
      {"3001 entries", archive_writer::BuildArchive(many),
       reader::IndexRead::TooManyEntries},
      {"a name of 126 bytes",
       archive_writer::BuildArchive({{std::string(126, 'n'), "x"}}),
       reader::IndexRead::NameTooLong},
  };
}

TEST(OriginalIndex, ReadsWhatTheIndexReaderReads) {
  TempDir dir;
  const std::string path = dir.Join("original.arc");
  for (const IndexCase& c : IndexCases()) {
    SCOPED_TRACE(c.label);
    fake::Reset();
    ASSERT_TRUE(archive_writer::WriteFile(path, c.bytes));
    const pack::PackTableGuard table(pack::ObtainPackTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ReadIndexIntoTable(path.c_str(), table.get()), c.expected);
    arcunpack::EntryTable entries;
    ASSERT_TRUE(PrepareEntryTable(&entries));
    const int count = ReadArchiveIndex(path.c_str(), "", &entries);
    if (c.expected == reader::IndexRead::Read) {
      ASSERT_EQ(table->count, count);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(table->header), 3),
                c.bytes.substr(0, 3));
      for (int i = 0; i < count; ++i) {
        const pack::PackEntry& entry = table->entries[i];
        EXPECT_EQ("\\" + std::string(entry.stored), entries.entries[i].path);
        EXPECT_EQ(entry.originalOffset, entries.entries[i].offset);
        EXPECT_EQ(entry.originalOffset + entry.size, entries.entries[i].end);
      }
    } else {
      EXPECT_EQ(count, 0);
    }
    ReleaseEntryTable(&entries);
  }
}

}  // namespace
