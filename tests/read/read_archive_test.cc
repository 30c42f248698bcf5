// SPDX-License-Identifier: MIT
// The one reader of arcpack's modes: the file it measures is the file it
// read, every entry as stored, and how and where the walk ended.
#include "read/read_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/stored_name.h"
#include "archive_writer.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

// Lays out small archives in memory, writes them to a temporary directory and compares what the
// reader reports with the bytes laid down. Opening and walking are two steps: OpenArchive has to
// succeed before ReadWholeIndex fills the same ReadArchive with the entries and the way the walk
// ended. ReadFile joins the two and returns false only when the opening failed, so a test on a
// broken archive still gets true and must look at the read, stop and entries fields.
// ReadWithReadableNames is asked last, about an archive already walked.
bool ReadFile(const std::string& path, reader::ReadArchive* archive) {
  if (!OpenArchive(path.c_str(), archive)) return false;
  ReadWholeIndex(archive);
  return true;
}

TEST(ReadArchive, KeepsTheHeaderAndEveryEntryAsStored) {
  archive_writer::Layout layout;
  layout.header = "HDR";
  // A lead byte other than zero shows that the bytes before each entry are kept from the file and
  // not merely left cleared.
  layout.leadByte = '\x7f';
  const std::vector<Entry> entries = {{"readme.txt", "hello"},
                                      {"cg\\title.bmp", "bmp"}};
  const std::string bytes = BuildArchive(entries, layout);
  TempDir dir;
  const std::string path = dir.Join("game.arc");
  ASSERT_TRUE(archive_writer::WriteFile(path, bytes));
  reader::ReadArchive archive;
  ASSERT_TRUE(ReadFile(path, &archive));
  EXPECT_EQ(archive.read, reader::IndexRead::Read);
  EXPECT_EQ(archive.kind, platform::FileKind::Regular);
  EXPECT_EQ(archive.length, bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(archive.header), 3), "HDR");
  ASSERT_EQ(archive.entries.size(), entries.size());
  // The data is the last part of the file, "hello" and "bmp" making 5 + 3 = 8 bytes, so the first
  // entry's data starts 8 bytes before the end and the second's 3 bytes before it.
  std::uint32_t offset = static_cast<std::uint32_t>(bytes.size()) - 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const reader::ReadEntry& entry = archive.entries[i];
    SCOPED_TRACE(entry.stored);
    EXPECT_EQ(entry.stored, entries[i].name);
    EXPECT_EQ(entry.storedLength, entries[i].name.size());
    EXPECT_TRUE(entry.whole);
    EXPECT_EQ(entry.offset, offset);
    EXPECT_EQ(entry.size, entries[i].data.size());
    offset += entry.size;
    // The first entry has five bytes before its fields, each later one four.
    const std::size_t lead = i == 0 ? 5 : 4;
    for (std::size_t b = 0; b < lead; ++b) EXPECT_EQ(entry.lead[b], 0x7f);
  }
}

// How each walk ends, where, and what it kept before the end.
TEST(ReadArchive, TellsHowAndWhereTheWalkEnded) {
  const std::string whole =
      BuildArchive({{"first.txt", "1"}, {"second.txt", "2"}});
  std::vector<Entry> many;
  // The bound is inclusive, so this makes one entry more than the table holds.
  for (int i = 0; i <= format::TableCapacity; ++i) {
    // Adding 10000 and dropping the first digit pads the number to four places: 7 gives
    // "f0007.bin".
    many.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  const struct {
    const char* label;
    std::string bytes;
    reader::IndexRead read;
    format::WalkFault fault;
    std::uint64_t offset;
    std::size_t kept;
  } cases[] = {
      {"empty", "", reader::IndexRead::Broken, format::WalkFault::EndsEarly, 0,
       0},
      {"cut in the second entry", whole.substr(0, 30),
       reader::IndexRead::Broken, format::WalkFault::EndsEarly, 30, 1},
      {"entry 0 passing its data", archive_writer::WithField(whole, 8, 20),
       reader::IndexRead::Broken, format::WalkFault::PassesIndexEnd, 20, 0},
      {"3001 entries", BuildArchive(many), reader::IndexRead::TooManyEntries,
       format::WalkFault::None, 0, format::TableCapacity},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.Join("game.arc");
    ASSERT_TRUE(archive_writer::WriteFile(path, c.bytes));
    reader::ReadArchive archive;
    ASSERT_TRUE(ReadFile(path, &archive));
    EXPECT_EQ(archive.read, c.read);
    EXPECT_EQ(archive.stop.fault, c.fault);
    // The place is compared for broken walks only; a walk stopped by a full table has no fault to
    // place.
    if (c.read == reader::IndexRead::Broken) {
      EXPECT_EQ(archive.stop.offset, c.offset);
    }
    EXPECT_EQ(archive.entries.size(), c.kept);
    // No name here is long, so the stricter reading has to give the same answer as the walk.
    EXPECT_EQ(ReadWithReadableNames(archive), c.read);
  }
  reader::ReadArchive missing;
  EXPECT_FALSE(OpenArchive(dir.Join("none.arc").c_str(), &missing));
  EXPECT_EQ(missing.read, reader::IndexRead::NotOpened);
  EXPECT_NE(missing.stop.openError, 0);
}

// Names are kept far past any save path, so that a mode may tell one entry
// apart; the stricter reading refuses a long one even when the index breaks
// after it, and not when it breaks before.
TEST(ReadArchive, KeepsLongNamesAndTheStricterReadingRefusesThem) {
  const std::string longest(format::ReadableNameLimit, 'n');
  const std::string tooLong(format::ReadableNameLimit + 1, 'n');
  const std::string huge(64 * 1024 + 10, 'h');
  const std::string withLong =
      BuildArchive({{"first.txt", "1"}, {tooLong, "2"}, {"third.txt", "3"}});
  // Where the third entry starts: header 3, first entry 5 + 8 + 10, then 4 + 8 and the long name
  // with its terminator. Cutting at third + 6 leaves the long name complete and breaks the entry
  // after it; cutting at third - 6 takes the terminator and the name's last five bytes, so the
  // long name itself never ends.
  const std::size_t third = 3 + 5 + 8 + 10 + 4 + 8 + tooLong.size() + 1;
  const struct {
    const char* label;
    std::string bytes;
    reader::IndexRead read;
    reader::IndexRead strict;
  } cases[] = {
      {"the longest readable", BuildArchive({{longest, "x"}}),
       reader::IndexRead::Read, reader::IndexRead::Read},
      {"one byte more", withLong, reader::IndexRead::Read,
       reader::IndexRead::NameTooLong},
      {"broken after it", withLong.substr(0, third + 6),
       reader::IndexRead::Broken, reader::IndexRead::NameTooLong},
      {"broken before it", withLong.substr(0, third - 6),
       reader::IndexRead::Broken, reader::IndexRead::Broken},
  };
  TempDir dir;
  const std::string path = dir.Join("game.arc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(archive_writer::WriteFile(path, c.bytes));
    reader::ReadArchive archive;
    ASSERT_TRUE(ReadFile(path, &archive));
    EXPECT_EQ(archive.read, c.read);
    EXPECT_EQ(ReadWithReadableNames(archive), c.strict);
    // A name over the readable limit is still stored in full; refusing it is left to the stricter
    // reading.
    for (const reader::ReadEntry& entry : archive.entries) {
      EXPECT_EQ(entry.stored.size(), entry.storedLength);
      EXPECT_TRUE(entry.whole);
    }
  }
  ASSERT_TRUE(archive_writer::WriteFile(path, BuildArchive({{huge, "x"}})));
  reader::ReadArchive archive;
  ASSERT_TRUE(ReadFile(path, &archive));
  ASSERT_EQ(archive.entries.size(), 1u);
  // Past 64 KiB the name is cut, yet the walk goes on and storedLength still gives the full
  // length.
  EXPECT_FALSE(archive.entries[0].whole);
  EXPECT_EQ(archive.entries[0].storedLength, huge.size());
  EXPECT_LT(archive.entries[0].stored.size(), huge.size());
  // What was kept has to be the beginning of the name, not some other piece of it.
  EXPECT_EQ(huge.compare(0, archive.entries[0].stored.size(),
                         archive.entries[0].stored),
            0);
}

// A file put in the archive's place once it is open changes nothing: its
// length and its index are those of the file opened.
TEST(ReadArchive, MeasuresAndReadsTheFileItOpened) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not replace a file that is open";
#else
  // The two archives differ in length, number of entries and names, so a mix of both files would
  // fail at least one check below.
  const std::string first = BuildArchive({{"first.txt", "1111"}});
  const std::string other =
      BuildArchive({{"other.txt", "2"}, {"more.txt", "222222"}});
  TempDir dir;
  const std::string path = dir.Join("game.arc");
  const std::string replacement = dir.Join("new.arc");
  ASSERT_TRUE(archive_writer::WriteFile(path, first));
  ASSERT_TRUE(archive_writer::WriteFile(replacement, other));
  reader::ReadArchive archive;
  ASSERT_TRUE(OpenArchive(path.c_str(), &archive));
  // On POSIX a rename changes only which file the path names; a file already open stays readable.
  // The swap has to come between opening and walking, or it would prove nothing.
  ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
  EXPECT_EQ(ReadWholeIndex(&archive), reader::IndexRead::Read);
  EXPECT_EQ(archive.length, first.size());
  ASSERT_EQ(archive.entries.size(), 1u);
  EXPECT_EQ(archive.entries[0].stored, "first.txt");
#endif
}

}  // namespace
