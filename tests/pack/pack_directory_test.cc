// SPDX-License-Identifier: MIT
// Packing a directory tree: the layout written, what the reader makes of
// it, the limits, and that a refusal leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "arcunpack/index_reader.h"
#include "archive_writer.h"
#include "arcpack/terminal_printer.h"
#include "pack/archive_output.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"
#include "pack/tree_walk.h"
#include "platform/native_names.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "pack_tree.h"

namespace {

using archive_writer::Entry;

// Stored name and bytes of each entry, in index order.
using Named = std::vector<std::pair<std::string, std::string>>;

Named AsNamed(const std::vector<Entry>& entries) {
  Named named;
  for (const Entry& entry : entries) named.emplace_back(entry.name, entry.data);
  return named;
}

class PackDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(MakeDir(Root()));
  }
  void TearDown() override { EXPECT_EQ(fake::LocalBlocksHeld(), 0); }

  std::string Root() const { return dir_.Join("tree"); }
  std::string Target() const { return dir_.Join("out.arc"); }

  bool Pack(bool verbose = false) {
    arcpack::TerminalPrinter printer(arcpack::RunShown::Pack, verbose, false);
    pack::PackOptions options;
    options.events = &printer;
    return PackDirectory(Root().c_str(), Target().c_str(), options);
  }

  // The reader's view of the target, as stored name and bytes per entry.
  Named ReadBack() {
    Named entries;
    arcunpack::EntryTable table;
    if (!PrepareEntryTable(&table)) return entries;
    const int count = ReadArchiveIndex(Target().c_str(), "x", &table);
    const std::string bytes = ReadWholeFile(Target());
    for (int i = 0; i < count; ++i) {
      const arcunpack::ArchiveEntry& entry = table.entries[i];
      entries.emplace_back(std::string(entry.path).substr(2),
                           bytes.substr(entry.offset, entry.end - entry.offset));
    }
    ReleaseEntryTable(&table);
    return entries;
  }

  TempDir dir_;
};


// Each directory's files together, directories in byte order of their
// converted names, root first: plain byte order of whole names would put
// a\b\c.txt between a\a.txt and a\c.txt.
TEST_F(PackDirectoryTest, WritesTheIndexAndDataGroupedByDirectory) {
  if (platform::NativeSeparator() == '\\') {
    GTEST_SKIP() << "the tree's names are UTF-8; native names on Windows are "
                    "code page 932, and 0x5C trail bytes would split them";
  }
  ASSERT_TRUE(pack_tree::Write(
      Root(), {{"se/click.wav", "RIFF click"},
               {"a/c.txt", "c"},
               {"a/b/c.txt", std::string("with\0zero\xff", 10)},
               {"a/a.txt", ""},
               {"readme.txt", "read me\n"},
               {"ソフト/表紙.txt", "cover"},
               {"ソフト/chapter.txt", "one"}}));
  ASSERT_TRUE(Pack());
  // ソフト is 83 5C 83 74 83 67, 表紙 95 5C 8E 86: trail bytes of 0x5C.
  const std::vector<Entry> expected = {
      {"readme.txt", "read me\n"},
      {"a\\a.txt", ""},
      {"a\\c.txt", "c"},
      {"a\\b\\c.txt", std::string("with\0zero\xff", 10)},
      {"se\\click.wav", "RIFF click"},
      {"\x83\x5c\x83\x74\x83\x67\\chapter.txt", "one"},
      {"\x83\x5c\x83\x74\x83\x67\\\x95\x5c\x8e\x86.txt", "cover"},
  };
  archive_writer::Layout zeros;
  zeros.header = std::string(3, '\0');
  EXPECT_TRUE(ReadWholeFile(Target()) ==
              archive_writer::BuildArchive(expected, zeros));
  EXPECT_EQ(ReadBack(), AsNamed(expected));
  EXPECT_TRUE(fake::Alerts().empty());
}

TEST_F(PackDirectoryTest, WritesOneProgressLinePerEntryWhenAsked) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"b/two.bin", "2"}, {"one.bin", "1"}}));
  ASSERT_TRUE(Pack(false));
  EXPECT_EQ(fake::ConsoleOutput(), "");
  ASSERT_TRUE(Pack(true));
  EXPECT_EQ(fake::ConsoleOutput(),
            "Packing : No.   1/   2 <--one.bin\n"
            "Packing : No.   2/   2 <--b\\two.bin\n");
}

std::vector<pack_tree::File> NumberedFiles(int count) {
  std::vector<pack_tree::File> files;
  for (int i = 0; i < count; ++i) {
    files.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin",
                     std::to_string(i)});
  }
  return files;
}

TEST_F(PackDirectoryTest, PacksTableCapacityEntries) {
  ASSERT_TRUE(pack_tree::Write(Root(), NumberedFiles(format::TableCapacity)));
  ASSERT_TRUE(Pack());
  const Named back = ReadBack();
  ASSERT_EQ(back.size(), static_cast<std::size_t>(format::TableCapacity));
  EXPECT_EQ(back.back(), Named::value_type("f2999.bin", "2999"));
}

// A refusal leaves the old archive as it was and nothing beside it.
TEST_F(PackDirectoryTest, RefusesOneEntryTooManyAndKeepsTheOldArchive) {
  ASSERT_TRUE(
      pack_tree::Write(Root(), NumberedFiles(format::TableCapacity + 1)));
  ASSERT_TRUE(archive_writer::WriteFile(Target(), "old"));
  const std::string before = ListTree(dir_.path());
  EXPECT_FALSE(Pack());
  EXPECT_EQ(ReadWholeFile(Target()), "old");
  EXPECT_EQ(ListTree(dir_.path()), before);
}

TEST_F(PackDirectoryTest, RefusesAnEmptyTree) {
  EXPECT_FALSE(Pack());
  EXPECT_FALSE(PathExists(Target()));
}

// Sizes only: a sparse file stands in, and nothing is written.
TEST_F(PackDirectoryTest, RefusesAnArchivePastFourGibibytes) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"small.bin", "x"}, {"big.bin", ""}}));
  ASSERT_TRUE(SetFileLength(Root() + "/big.bin", 0xFFFFFFFFll));
  EXPECT_FALSE(Pack());
  EXPECT_FALSE(PathExists(Target()));
  EXPECT_EQ(ListTree(dir_.path()), "tree/\ntree/big.bin\ntree/small.bin\n");
}

// Files gather in the copy buffer while they fit it with a byte to spare
// and go through it in chunks when not; the buffer's edge falls before,
// inside and after files of every kind.
TEST_F(PackDirectoryTest, CopiesFilesAroundTheBufferLengthExactly) {
  const std::size_t sizes[] = {
      pack::PackBufferSize - 1, 1,
      pack::PackBufferSize - 2, 2,
      pack::PackBufferSize,     0,
      pack::PackBufferSize + 1, 3 * pack::PackBufferSize + 5};
  std::vector<pack_tree::File> files;
  Named expected;
  for (std::size_t i = 0; i < 40; ++i) {
    const std::size_t size = i < 8 ? sizes[i] : 5000 + i;
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
      bytes[k] = static_cast<char>((k * 131 + i) >> 3);
    }
    const std::string name = "f" + std::to_string(100 + i) + ".bin";
    files.push_back({name, bytes});
    expected.emplace_back(name, bytes);
  }
  ASSERT_TRUE(pack_tree::Write(Root(), files));
  ASSERT_TRUE(Pack());
  EXPECT_EQ(ReadBack(), expected);
}

// A file that is not the size the walk found, by a byte either way, is
// refused whether it would be gathered whole or copied in chunks.
TEST_F(PackDirectoryTest, RefusesAFileThatChangedSinceTheWalk) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, pack::PackBufferSize - 1,
        pack::PackBufferSize, 3 * pack::PackBufferSize + 5}) {
    for (const bool grows : {true, false}) {
      if (size == 0 && !grows) continue;
      SCOPED_TRACE(std::to_string(size) + (grows ? " grows" : " shrinks"));
      ASSERT_TRUE(pack_tree::Write(Root(), {{"a.bin", "a"},
                                            {"b.bin", std::string(size, 'b')},
                                            {"c.bin", "c"}}));
      const pack::PackTableGuard table(pack::ObtainPackTable());
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(WalkTree(Root().c_str(), Target().c_str(), table.get()));
      ASSERT_TRUE(pack_tree::Write(
          Root(), {{"b.bin", std::string(grows ? size + 1 : size - 1, 'b')}}));
      ASSERT_TRUE(PlaceEntries(table.get()));
      EXPECT_FALSE(WriteArchive(table.get(), Root().c_str(), nullptr,
                                Target().c_str(), pack::PackOptions()));
      EXPECT_FALSE(PathExists(Target()));
      EXPECT_EQ(ListTree(dir_.path()), "tree/\ntree/a.bin\ntree/b.bin\ntree/c.bin\n");
    }
  }
}

// Files are read beside their directory, kept open while one archive is
// written: a directory made anew under the same path before the next one
// is the new directory.
TEST_F(PackDirectoryTest, ReadsADirectoryMadeAnewUnderTheSamePath) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"cg/a.bmp", "first"}}));
  ASSERT_TRUE(Pack());
  ASSERT_TRUE(std::rename(dir_.Join("tree/cg").c_str(),
                          dir_.Join("old-cg").c_str()) == 0);
  ASSERT_TRUE(pack_tree::Write(Root(), {{"cg/a.bmp", "second"}}));
  ASSERT_TRUE(Pack());
  EXPECT_EQ(ReadBack(), Named({{"cg\\a.bmp", "second"}}));
}

// Placing alone, at the last length the fields can hold and one past it.
TEST(PlaceEntries, FillsTheFieldsToTheirLastValue) {
  fake::Reset();
  const pack::PackTableGuard table(pack::ObtainPackTable());
  ASSERT_NE(table, nullptr);
  table->count = 2;
  for (pack::PackEntry& entry : table->entries) {
    std::memcpy(entry.stored, "a.bin", 6);
    entry.storedLength = 5;
  }
  const std::uint64_t index =
      archive_writer::IndexLength({{"a.bin", ""}, {"a.bin", ""}});
  table->entries[0].size = 10;
  table->entries[1].size = format::ArchiveLimit - index - 10;
  EXPECT_TRUE(PlaceEntries(table.get()));
  EXPECT_EQ(table->entries[0].placed, index);
  EXPECT_EQ(table->entries[1].placed, index + 10);
  table->entries[1].size += 1;
  EXPECT_FALSE(PlaceEntries(table.get()));
}

// Every block is given back, whichever one could not be had.
TEST_F(PackDirectoryTest, GivesUpCleanlyWithoutMemory) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"file1.bin", "1"}}));
  for (int k = 1; k <= 3; ++k) {
    fake::Reset();
    fake::FailLocalBlockRequest(k);
    EXPECT_FALSE(Pack()) << "block " << k;
    EXPECT_EQ(fake::LocalBlocksHeld(), 0) << "block " << k;
    EXPECT_FALSE(PathExists(Target())) << "block " << k;
    EXPECT_EQ(ListTree(dir_.path()), "tree/\ntree/file1.bin\n");
  }
}

}  // namespace
