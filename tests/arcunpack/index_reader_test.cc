// SPDX-License-Identifier: MIT
#include "arcunpack/index_reader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::AppendField;
using archive_writer::BuildArchive;
using archive_writer::Entry;

class IndexReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(PrepareEntryTable(&table_));
  }
  void TearDown() override {
    ReleaseEntryTable(&table_);
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }

  // Writes `bytes` as an archive and reads its index with save path `save`.
  int Read(const std::string& bytes, const char* save = "out") {
    const std::string path = dir_.Join("game.arc");
    EXPECT_TRUE(archive_writer::WriteFile(path, bytes));
    return ReadArchiveIndex(path.c_str(), save, &table_);
  }

  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const fake::Alert& alert : fake::Alerts()) {
      texts.push_back(alert.text + " / " + alert.caption);
    }
    return texts;
  }

  void ExpectUntouchedFrom(int first) const {
    for (int i = first; i < format::TableCapacity; ++i) {
      const arcunpack::ArchiveEntry& entry = table_.entries[i];
      ASSERT_TRUE(entry.offset == 0 && entry.end == 0 && entry.path[0] == 0)
          << "slot " << i;
    }
  }

  TempDir dir_;
  arcunpack::EntryTable table_;
};

// The layout worked through by hand: two entries, index end at 46.
std::string HandMadeTwoEntryArchive() {
  std::string bytes("HDR\x01\x02\x03\x04\x05", 8);
  AppendField(&bytes, 46);
  AppendField(&bytes, 100);
  bytes += std::string("cg\\a.bmp\0", 9);
  bytes += "\xAA\xBB\xCC\xDD";
  AppendField(&bytes, 146);
  AppendField(&bytes, 20);
  bytes += std::string("se\\b.wav\0", 9);
  bytes += std::string(120, 'd');
  return bytes;
}

TEST_F(IndexReaderTest, ReadsTheHandMadeTwoEntryArchive) {
  const std::string bytes = HandMadeTwoEntryArchive();
  ASSERT_EQ(bytes.size(), 166u);
  ASSERT_EQ(Read(bytes), 2);
  EXPECT_EQ(table_.entries[0].offset, 46u);
  EXPECT_EQ(table_.entries[0].end, 146u);
  EXPECT_STREQ(table_.entries[0].path, "out\\cg\\a.bmp");
  EXPECT_EQ(table_.entries[1].offset, 146u);
  EXPECT_EQ(table_.entries[1].end, 166u);
  EXPECT_STREQ(table_.entries[1].path, "out\\se\\b.wav");
  ExpectUntouchedFrom(2);
  EXPECT_TRUE(fake::Alerts().empty());
}

TEST_F(IndexReaderTest, ArchivesFromTheWriterReadBackEntryForEntry) {
  std::vector<Entry> entries;
  for (int i = 0; i < 40; ++i) {
    entries.push_back({"dir" + std::to_string(i % 3) + "\\file" +
                           std::to_string(i) + ".dat",
                       std::string(static_cast<std::size_t>(i * 7), 'x')});
  }
  const std::string bytes = BuildArchive(entries);
  ASSERT_EQ(Read(bytes, "save"), 40);
  std::uint32_t expectedOffset = table_.entries[0].offset;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(table_.entries[i].offset, expectedOffset);
    expectedOffset += static_cast<std::uint32_t>(i * 7);
    EXPECT_EQ(table_.entries[i].end, expectedOffset);
    EXPECT_EQ(std::string(table_.entries[i].path), "save\\" + entries[i].name);
  }
  EXPECT_EQ(expectedOffset, bytes.size());
}

TEST_F(IndexReaderTest, OneEntryWhoseNameEndsRightBeforeItsData) {
  ASSERT_EQ(Read(BuildArchive({{"alone.txt", "data"}})), 1);
  EXPECT_STREQ(table_.entries[0].path, "out\\alone.txt");
  EXPECT_EQ(table_.entries[0].end - table_.entries[0].offset, 4u);
  ExpectUntouchedFrom(1);
}

TEST_F(IndexReaderTest, HeaderAndLeadBytesChangeNothing) {
  const std::vector<Entry> entries = {{"first.bin", "1"}, {"second.bin", "22"}};
  archive_writer::Layout odd;
  odd.header = "\xFF\x00\x7F";
  odd.header.resize(3, '\0');
  odd.leadByte = '\xFF';
  ASSERT_EQ(Read(BuildArchive(entries, odd)), 2);
  arcunpack::EntryTable plain;
  ASSERT_TRUE(PrepareEntryTable(&plain));
  const std::string path = dir_.Join("plain.arc");
  archive_writer::WriteFile(path, BuildArchive(entries));
  ASSERT_EQ(ReadArchiveIndex(path.c_str(), "out", &plain), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(plain.entries[i].offset, table_.entries[i].offset);
    EXPECT_EQ(plain.entries[i].end, table_.entries[i].end);
    EXPECT_STREQ(plain.entries[i].path, table_.entries[i].path);
  }
  ReleaseEntryTable(&plain);
}

TEST_F(IndexReaderTest, ZeroBytesBeforeFiveGatheredBytesAreDropped) {
  const struct {
    std::string stored;  // as it stands in the archive, before its last zero
    const char* path;
  } cases[] = {
      {std::string("ab\0cdef", 7), "out\\abcdef"},
      {std::string("abcd\0e", 6), "out\\abcde"},
      {std::string("\0\0\0\0\0hello", 10), "out\\hello"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(BuildArchive({{c.stored, ""}})), 1) << c.path;
    EXPECT_STREQ(table_.entries[0].path, c.path);
  }
}

TEST_F(IndexReaderTest, ShortNameSwallowsTheBytesAfterIt) {
  // "abc" ends too early: the bytes after it, 01 00 00 00 00 00 42 00, are
  // gathered with their zeros dropped until a zero follows five bytes.
  std::string bytes("HDR", 3);
  bytes.append(5, '\0');
  const std::uint32_t indexEnd = 28 + 4 + 8 + 9;
  AppendField(&bytes, indexEnd);
  AppendField(&bytes, 3);
  bytes += std::string("abc\0", 4);
  bytes += std::string("\x01\0\0\0", 4);
  AppendField(&bytes, 0x00420000);  // 00 00 42 00
  ASSERT_EQ(bytes.size(), 28u);
  bytes.append(4, '\0');
  AppendField(&bytes, indexEnd + 3);
  AppendField(&bytes, 2);
  bytes += std::string("next.bin\0", 9);
  ASSERT_EQ(bytes.size(), indexEnd);
  bytes += "xyz" "zz";
  ASSERT_EQ(Read(bytes), 2);
  EXPECT_STREQ(table_.entries[0].path, "out\\abc\x01" "B");
  EXPECT_EQ(table_.entries[0].end, indexEnd + 3);
  EXPECT_STREQ(table_.entries[1].path, "out\\next.bin");
}

TEST_F(IndexReaderTest, NameBytesAreKeptAsTheyAre) {
  const std::string name = "line\nfeed\rreturn\x95\x5c\xff.bin";
  ASSERT_EQ(Read(BuildArchive({{name, "!"}})), 1);
  EXPECT_EQ(std::string(table_.entries[0].path), "out\\" + name);
}

TEST_F(IndexReaderTest, NameRunningToTheEndOfTheFileEndsThere) {
  std::string bytes("HDR", 3);
  bytes.append(5, '\0');
  // Where the file ends: no zero follows the name.
  AppendField(&bytes, static_cast<std::uint32_t>(
                          archive_writer::IndexLength({{"endless", ""}}) - 1));
  AppendField(&bytes, 0);
  bytes += "endless";
  ASSERT_EQ(Read(bytes), 1);
  EXPECT_STREQ(table_.entries[0].path, "out\\endless");
}

// One backslash between the two, or none where the save path ends in a
// separator: a second after "\\" would make a server's share.
TEST_F(IndexReaderTest, SavePathIsUsedAsTypedWithOneBackslash) {
  const struct {
    const char* save;
    const char* path;
  } cases[] = {
      {"out\\", "out\\a.bin0"},
      {"out/", "out/a.bin0"},
      {"\\", "\\a.bin0"},
      {"/", "/a.bin0"},
      {"\\\\", "\\\\a.bin0"},
      // 95 5C is one character: its 0x5C is no separator.
      {"\x95\x5c", "\x95\x5c\\a.bin0"},
      {"out\\\x95\x5c", "out\\\x95\x5c\\a.bin0"},
      {"", "\\a.bin0"},
      {" \"quoted\" ", " \"quoted\" \\a.bin0"},
      {"D:\\Games", "D:\\Games\\a.bin0"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(BuildArchive({{"a.bin0", "x"}}), c.save), 1) << c.save;
    EXPECT_STREQ(table_.entries[0].path, c.path);
  }
}

TEST_F(IndexReaderTest, NamesLeadingOutsideTheSavePathGetNoPathButCount) {
  const struct {
    const char* name;
    bool kept;
  } cases[] = {
      {"..\\x.bmp", false},
      {"cg\\..\\..\\x.bmp", false},
      {"cg/../x.bmp", false},
      {"cg\\x.bmp\\..", false},
      {"../../etc/passwd", false},
      {"cg\\..", false},
      // 95 5C is one character where the code page is 932, but a system of
      // another code page would see a separator: refused as well.
      {"\x95\x5c..\\x.bmp", false},
      {"cg\\a..b.bmp", true},
      {"cg\\...\\x.bmp", true},
      {"cg\\.\\x.bmp", true},
      {"..cg\\x.bmp", true},
      {"cg..\\x.bmp", true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(BuildArchive({{"before.bin", "1"}, {c.name, "2"},
                                 {"after.bin", "3"}})),
              3)
        << c.name;
    EXPECT_STREQ(table_.entries[0].path, "out\\before.bin");
    EXPECT_EQ(std::string(table_.entries[1].path),
              c.kept ? std::string("out\\") + c.name : std::string())
        << c.name;
    EXPECT_STREQ(table_.entries[2].path, "out\\after.bin");
    EXPECT_EQ(table_.entries[1].end - table_.entries[1].offset, 1u);
  }
  EXPECT_TRUE(fake::Alerts().empty());
}

TEST_F(IndexReaderTest, PathsUpToTheBufferFitAndOneMoreIsRefused) {
  // "out\" takes 4 of the 126 characters a path may have.
  const std::string longest(122, 'n');
  ASSERT_EQ(Read(BuildArchive({{longest, "x"}})), 1);
  EXPECT_EQ(std::string(table_.entries[0].path), "out\\" + longest);
  EXPECT_TRUE(fake::Alerts().empty());

  EXPECT_EQ(Read(BuildArchive({{"fine.bin", "x"}, {longest + "n", "y"}})), 0);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Path Too Long! / Error!"});

  // So does "out\" typed with its backslash: the join adds none.
  fake::ClearRecords();
  ASSERT_EQ(Read(BuildArchive({{longest, "x"}}), "out\\"), 1);
  EXPECT_EQ(std::string(table_.entries[0].path), "out\\" + longest);
  EXPECT_EQ(Read(BuildArchive({{longest + "n", "y"}}), "out\\"), 0);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Path Too Long! / Error!"});

  // A save path that fills the buffer on its own leaves no room for a name.
  fake::ClearRecords();
  EXPECT_EQ(Read(BuildArchive({{"a.bin", "x"}}), std::string(259, 's').c_str()),
            0);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Path Too Long! / Error!"});
}

TEST_F(IndexReaderTest, ThreeThousandEntriesFitAndOneMoreIsRefused) {
  std::vector<Entry> entries(format::TableCapacity);
  for (int i = 0; i < format::TableCapacity; ++i) {
    entries[static_cast<std::size_t>(i)] = {"e" + std::to_string(i) + ".bin", ""};
  }
  ASSERT_EQ(Read(BuildArchive(entries)), format::TableCapacity);
  EXPECT_STREQ(table_.entries[format::TableCapacity - 1].path,
               "out\\e2999.bin");
  EXPECT_TRUE(fake::Alerts().empty());

  entries.push_back({"e3000.bin", "x"});
  EXPECT_EQ(Read(BuildArchive(entries)), 0);
  EXPECT_EQ(AlertTexts(),
            std::vector<std::string>{"Too Many Entries! / Error!"});
}

TEST_F(IndexReaderTest, DamagedIndexesEndWithTheirAlert) {
  const std::string good = BuildArchive({{"one.bin", "111"}, {"two.bin", "22"}});
  std::string overshoot = good;
  overshoot[8] = static_cast<char>(overshoot[8] - 1);  // index end too early
  std::string gap = good;
  gap[8] = static_cast<char>(gap[8] + 1);  // index end inside the data
  std::string noZero("HDR", 3);
  noZero.append(5, '\0');
  AppendField(&noZero, 1000);
  AppendField(&noZero, 0);
  noZero += "runs to the end";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"header only", "HD"},
      {"inside lead bytes", good.substr(0, 6)},
      {"inside the offset field", good.substr(0, 10)},
      {"inside the size field", good.substr(0, 14)},
      {"inside a short name", good.substr(0, 19)},
      {"inside the second entry", good.substr(0, 30)},
      {"index end before the first name ends", overshoot},
      {"index end not met exactly", gap},
      {"offset field of zero", std::string(30, '\0')},
      {"name running past the index end to the file's end", noZero},
      {"a text file", "This is not an archive at all.\nJust text.\n"},
  };
  for (const auto& c : cases) {
    fake::ClearRecords();
    EXPECT_EQ(Read(c.bytes), 0) << c.what;
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Broken Archive! / Error!"})
        << c.what;
  }
}

// A FIFO without a writer would hang a plain open, a device feed endless
// bytes, a directory read as nothing: each is refused as what it is.
TEST_F(IndexReaderTest, WhatIsNoRegularFileIsRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows opens no directory or FIFO as a file: not found";
#else
  const std::string fifo = dir_.Join("fifo.arc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir_.path(), fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    fake::ClearRecords();
    platform::Stream* kept = nullptr;
    EXPECT_EQ(ReadArchiveIndexKeeping(path.c_str(), "out", &table_, &kept), 0);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(AlertTexts(),
              std::vector<std::string>{"Not A Regular File! / Error!"});
  }
#endif
}

TEST_F(IndexReaderTest, MissingArchiveIsNotFound) {
  const std::string missing = dir_.Join("no such.arc");
  EXPECT_EQ(ReadArchiveIndex(missing.c_str(), "out", &table_), 0);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{"File Not Found! / Error!"});
  EXPECT_FALSE(arcunpack::FileExists(missing.c_str()));
  EXPECT_FALSE(arcunpack::FileExists(""));
}

TEST(EntryTableTest, PreparedTableHoldsEveryPathBufferUntilReleased) {
  fake::Reset();
  arcunpack::EntryTable table;
  ASSERT_TRUE(PrepareEntryTable(&table));
  EXPECT_EQ(fake::LocalBlocksHeld(), format::TableCapacity);
  for (const arcunpack::ArchiveEntry& entry : table.entries) {
    ASSERT_NE(entry.path, nullptr);
    ASSERT_EQ(entry.offset, 0u);
    ASSERT_EQ(entry.end, 0u);
    ASSERT_EQ(entry.path[0], 0);
  }
  ReleaseEntryTable(&table);
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  ReleaseEntryTable(&table);  // a second release gives nothing back twice
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  EXPECT_TRUE(fake::Alerts().empty());
}

TEST(EntryTableTest, FailedBlockReleasesTheOthersAndShowsMemoryFailed) {
  for (int failing : {1, 2, 1500, format::TableCapacity}) {
    fake::Reset();
    fake::FailLocalBlockRequest(failing);
    arcunpack::EntryTable table;
    EXPECT_FALSE(PrepareEntryTable(&table)) << failing;
    EXPECT_EQ(fake::LocalBlocksHeld(), 0) << failing;
    EXPECT_EQ(fake::LocalBlockRequests(), failing);
    ASSERT_EQ(fake::Alerts().size(), 1u);
    EXPECT_EQ(fake::Alerts()[0].text, "Memory Failed!");
    EXPECT_EQ(fake::Alerts()[0].caption, "Error");
  }
}

}  // namespace
