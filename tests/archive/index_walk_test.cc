// SPDX-License-Identifier: MIT
// The index walk that every reader of the format drives: raw fields out,
// and an end, with what is wrong and where, for every input.
#include "archive/index_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "platform/guards.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

struct Walked {
  std::string header;
  std::vector<format::IndexEntry> entries;
  std::vector<std::string> names;  // what each entry's buffer held
  format::IndexWalk end;
};

// Walks the file at `path` with a name buffer of `capacity` bytes.
Walked WalkFile(const std::string& path, std::size_t capacity = 256) {
  Walked walked;
  const platform::StreamGuard archive(
      platform::OpenNativeBytesForReading(path.c_str()));
  EXPECT_NE(archive, nullptr) << path;
  if (archive == nullptr) return walked;
  std::vector<char> name(capacity, 'X');
  format::IndexEntry entry{};
  entry.name = name.data();
  entry.nameCapacity = capacity;
  StartIndexWalk(&walked.end, archive.get());
  walked.header.assign(reinterpret_cast<char*>(walked.end.header),
                       format::HeaderLength);
  while (NextIndexEntry(&walked.end, &entry)) {
    walked.entries.push_back(entry);
    walked.names.push_back(name.data());
  }
  return walked;
}

Walked WalkBytes(const TempDir& dir, const std::string& bytes,
                 std::size_t capacity = 256) {
  const std::string path = dir.Join("a.arc");
  EXPECT_TRUE(archive_writer::WriteFile(path, bytes));
  return WalkFile(path, capacity);
}

TEST(IndexWalk, YieldsEachEntrysRawFields) {
  TempDir dir;
  archive_writer::Layout layout;
  layout.header = "HDR";
  layout.leadByte = '\x7f';
  const std::vector<Entry> entries = {
      {"cg\\a.bmp", "abc"}, {"..\\up.txt", ""}, {"se\\\x95\x5c..", "xy"}};
  const std::string bytes = BuildArchive(entries, layout);
  const Walked walked = WalkBytes(dir, bytes);
  EXPECT_EQ(walked.header, "HDR");
  ASSERT_EQ(walked.entries.size(), 3u);
  EXPECT_EQ(walked.end.state, format::WalkState::Complete);
  EXPECT_EQ(walked.end.count, 3);
  const std::size_t indexEnd = archive_writer::IndexLength(entries, layout);
  EXPECT_EQ(walked.end.indexEnd, indexEnd);
  const char* names[] = {"cg\\a.bmp", "..\\up.txt", "se\\\x95\x5c.."};
  const std::uint32_t sizes[] = {3, 0, 2};
  const bool outside[] = {false, true, true};  // 0x5C trail bytes count
  std::size_t offset = indexEnd;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const format::IndexEntry& entry = walked.entries[i];
    EXPECT_EQ(entry.leadLength,
              i == 0 ? format::FirstLeadLength : format::LeadLength);
    for (int k = 0; k < entry.leadLength; ++k) EXPECT_EQ(entry.lead[k], 0x7f);
    EXPECT_EQ(entry.offset, offset);
    EXPECT_EQ(entry.size, sizes[i]);
    EXPECT_EQ(walked.names[i], names[i]);
    EXPECT_EQ(entry.nameLength, std::string(names[i]).size());
    EXPECT_EQ(entry.leadsOutside, outside[i]);
    offset += sizes[i];
  }
}

// Names of any length the index holds: cut to the buffer, measured whole.
TEST(IndexWalk, LongNamesFillTheBufferAndReportTheirFullLength) {
  TempDir dir;
  const std::string longName = std::string(4000, 'n') + ".bin";
  const std::string bytes = BuildArchive({{longName, "d"}, {"short.txt", ""}});
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{16},
                                     longName.size(), longName.size() + 1}) {
    SCOPED_TRACE(capacity);
    const Walked walked = WalkBytes(dir, bytes, capacity);
    ASSERT_EQ(walked.end.state, format::WalkState::Complete);
    ASSERT_EQ(walked.entries.size(), 2u);
    EXPECT_EQ(walked.entries[0].nameLength, longName.size());
    EXPECT_EQ(walked.names[0], longName.substr(0, capacity - 1));
    EXPECT_EQ(walked.entries[1].nameLength, 9u);
  }
}

// The name rule: zero bytes before the fifth name byte are passed over.
TEST(IndexWalk, ZerosBeforeTheFifthNameByteAreDropped) {
  TempDir dir;
  const std::string name = std::string("ab\0\0cd\0ef", 9);
  const Walked walked = WalkBytes(dir, BuildArchive({{name, ""}}));
  EXPECT_EQ(walked.end.state, format::WalkState::Complete);
  ASSERT_EQ(walked.entries.size(), 1u);
  // "abcd" is four bytes, so the zero after it is passed over too, and the
  // zero after "ef" ends the name, exactly at the index end.
  EXPECT_EQ(walked.names[0], "abcdef");
  EXPECT_EQ(walked.entries[0].nameLength, 6u);
}

struct BrokenCase {
  const char* label;
  std::string bytes;
  format::WalkState state;
  format::WalkFault fault;
  std::uint64_t offset;
  int count;  // entries yielded before the end
};

std::vector<BrokenCase> BrokenCases() {
  const std::vector<Entry> two = {{"one.bin", "1"}, {"two.bin", "2"}};
  const std::string good = BuildArchive(two);
  const std::size_t indexEnd = archive_writer::IndexLength(two);
  const archive_writer::Place entry0 = archive_writer::PlaceOf(two, 0);
  std::string passing = good;
  passing.replace(entry0.offsetField, 4,
                  std::string("\x14\0\0\0", 4));  // inside the name
  std::string entryPassing = good;
  // Entry 0 ends at 24, inside the index; entry 1's name starts at 36.
  entryPassing.replace(entry0.offsetField, 4, std::string("\x19\0\0\0", 4));
  std::vector<Entry> many;
  for (int i = 0; i <= format::TableCapacity; ++i) {
    many.push_back({"f" + std::to_string(10000 + i).substr(1) + ".bin", ""});
  }
  const std::string tooMany = BuildArchive(many);
  const std::vector<Entry> most(many.begin(), many.end() - 1);
  return {
      {"empty", "", format::WalkState::Broken, format::WalkFault::EndsEarly, 0,
       0},
      {"cut in the header", good.substr(0, 2), format::WalkState::Broken,
       format::WalkFault::EndsEarly, 2, 0},
      {"cut in the lead bytes", good.substr(0, 6), format::WalkState::Broken,
       format::WalkFault::EndsEarly, 6, 0},
      {"cut in a field", good.substr(0, 14), format::WalkState::Broken,
       format::WalkFault::EndsEarly, 14, 0},
      // "two" is under five bytes: the end of the file cannot end it.
      {"cut in entry 1's name", good.substr(0, indexEnd - 5),
       format::WalkState::Broken, format::WalkFault::EndsEarly, indexEnd - 5,
       1},
      {"a name past entry 0's data", passing, format::WalkState::Broken,
       format::WalkFault::PassesIndexEnd, 20, 0},
      {"an entry past entry 0's data", entryPassing, format::WalkState::Broken,
       format::WalkFault::PassesIndexEnd, archive_writer::PlaceOf(two, 1).name,
       1},
      {"3000 entries", BuildArchive(most), format::WalkState::Complete,
       format::WalkFault::None, archive_writer::IndexLength(most),
       format::TableCapacity},
      {"3001 entries", tooMany, format::WalkState::TooManyEntries,
       format::WalkFault::None,
       archive_writer::PlaceOf(many, format::TableCapacity).lead,
       format::TableCapacity},
  };
}

TEST(IndexWalk, EachBrokenIndexEndsWithWhatIsWrongAndWhere) {
  TempDir dir;
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.label);
    const Walked walked = WalkBytes(dir, c.bytes);
    EXPECT_EQ(walked.end.state, c.state);
    EXPECT_EQ(walked.end.fault, c.fault);
    EXPECT_EQ(walked.end.stopOffset, c.offset);
    EXPECT_EQ(static_cast<int>(walked.entries.size()), c.count);
    EXPECT_EQ(walked.end.count, c.count);
  }
}

// A device that never ends: the first name has no room before entry 0's
// offset, zero, so the walk stops at its first byte.
TEST(IndexWalk, EndlessZerosEndWithinTheFirstEntry) {
  if (platform::StreamGuard(platform::OpenNativeBytesForReading("/dev/zero")) ==
      nullptr) {
    GTEST_SKIP() << "no /dev/zero on this system";
  }
  const Walked walked = WalkFile("/dev/zero");
  EXPECT_EQ(walked.end.state, format::WalkState::Broken);
  EXPECT_TRUE(walked.entries.empty());
  // Under wine the device tells no position: the walk ends at the fields.
  if (walked.end.fault != format::WalkFault::NoPosition) {
    EXPECT_EQ(walked.end.fault, format::WalkFault::PassesIndexEnd);
    EXPECT_EQ(walked.end.stopOffset, 16u);
  }
}

}  // namespace
