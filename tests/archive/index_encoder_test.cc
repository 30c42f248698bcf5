// SPDX-License-Identifier: MIT
// The index encoder against the format's reader: the walk reads back every
// field it encodes, at the fields' largest values and the longest stored
// name, and the tests' own writer lays out the same bytes.
#include "archive/index_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/index_walk.h"
#include "archive/stored_name.h"
#include "archive_writer.h"
#include "platform/guards.h"
#include "support/temp_dir.h"

namespace {

struct Record {
  std::string lead;  // LeadLengthOf(its index) bytes
  std::uint32_t offset;  // for entry 0, replaced by the index's length
  std::uint32_t size;
  std::string name;
};

// The header and records as a writer encodes them, entry 0's offset set to
// where the index ends. Bytes the encoder leaves alone stay 'X'.
std::string Encode(const std::string& header, std::vector<Record>* records) {
  std::uint64_t nameBytes = 0;
  for (const Record& record : *records) nameBytes += record.name.size();
  const auto count = static_cast<int>(records->size());
  const std::uint64_t length = format::IndexLength(count, nameBytes);
  if (count > 0) (*records)[0].offset = static_cast<std::uint32_t>(length);
  std::vector<unsigned char> out(static_cast<std::size_t>(length), 'X');
  std::size_t at = format::EncodeHeader(
      reinterpret_cast<const unsigned char*>(header.data()), out.data());
  EXPECT_EQ(at, std::size_t{format::HeaderLength});
  for (int i = 0; i < count; ++i) {
    const Record& record = (*records)[i];
    if (record.lead.size() !=
        static_cast<std::size_t>(format::LeadLengthOf(i))) {
      ADD_FAILURE() << "entry " << i << " needs " << format::LeadLengthOf(i)
                    << " lead bytes";
      return {};
    }
    const format::EntryRecord encoded{
        reinterpret_cast<const unsigned char*>(record.lead.data()),
        record.offset, record.size, record.name.data(), record.name.size()};
    const std::size_t written = EncodeEntryRecord(i, encoded, out.data() + at);
    EXPECT_EQ(written, format::EntryRecordLength(i, record.name.size())) << i;
    at += written;
  }
  EXPECT_EQ(at, out.size());
  return std::string(out.begin(), out.end());
}

std::string Lead(int index, char byte) {
  return std::string(static_cast<std::size_t>(format::LeadLengthOf(index)),
                     byte);
}

struct EncoderCase {
  const char* what;
  std::string header;
  std::vector<Record> records;
};

std::vector<EncoderCase> EncoderCases() {
  // The longest name a writer stores, with bytes of every kind: 0x5C trail
  // bytes, bytes above 0x7F, separators.
  std::string longest = "cg\\\x95\x5c\xff\x80\\";
  longest += std::string(format::StoredNameLimit - longest.size(), 'n');
  std::vector<Record> full;
  for (int i = 0; i < format::TableCapacity; ++i) {
    full.push_back({Lead(i, static_cast<char>(i)),
                    static_cast<std::uint32_t>(1000u * i), 1000u,
                    "f" + std::to_string(10000 + i).substr(1) + ".bin"});
  }
  return {
      {"one entry under the shortest name a zero ends",
       std::string("\0\0\0", 3),
       {{Lead(0, '\0'), 0, 0, std::string(format::MinNameLength, 'a')}}},
      // Every byte of each field differs, so a byte out of order shows.
      {"fields at their largest values and the longest name",
       "\xff\n\r",
       {{"\x01\x02\x03\x04\x05", 0, 0x04030201u, "first.bin"},
        {"\xff\xfe\xfd\xfc", 0xFFFFFFFFu, 0xFFFFFFFFu, longest},
        {std::string("\x5c\0\x7f\x80", 4), 0x80000000u, 0x01020304u,
         "last\\b.wav"}}},
      {"a full table", "ARC", full},
  };
}

TEST(IndexEncoder, WhatItEncodesTheWalkReadsBack) {
  TempDir dir;
  for (EncoderCase& c : EncoderCases()) {
    SCOPED_TRACE(c.what);
    const std::string bytes = Encode(c.header, &c.records);
    const std::string path = dir.Join("a.arc");
    ASSERT_TRUE(archive_writer::WriteFile(path, bytes));
    const platform::StreamGuard archive(
        platform::OpenNativeBytesForReading(path.c_str()));
    ASSERT_NE(archive, nullptr);
    format::IndexWalk walk;
    StartIndexWalk(&walk, archive.get());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(walk.header),
                          format::HeaderLength),
              c.header);
    char name[format::StoredNameRoom];
    format::IndexEntry entry{};
    entry.name = name;
    entry.nameCapacity = sizeof name;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      const Record& record = c.records[i];
      ASSERT_TRUE(NextIndexEntry(&walk, &entry));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.lead),
                            static_cast<std::size_t>(entry.leadLength)),
                record.lead);
      EXPECT_EQ(entry.offset, record.offset);
      EXPECT_EQ(entry.size, record.size);
      EXPECT_EQ(std::string(name), record.name);
      EXPECT_EQ(entry.nameLength, record.name.size());
    }
    EXPECT_FALSE(NextIndexEntry(&walk, &entry));
    EXPECT_EQ(walk.state, format::WalkState::Complete);
    EXPECT_EQ(walk.count, static_cast<int>(c.records.size()));
    EXPECT_EQ(walk.indexEnd, bytes.size());
    EXPECT_EQ(walk.stopOffset, bytes.size());
  }
}

// The tests' own writer spells the layout out by itself: the two agree on
// every byte of the index, whatever the header and lead bytes.
TEST(IndexEncoder, LaysOutTheIndexTheTestsWriterLaysOut) {
  const std::vector<archive_writer::Entry> entries = {
      {"cg\\a.bmp", std::string(100, 'a')},
      {"se\\b.wav", std::string(0x10203, 'b')},
      {"readme.txt", ""}};
  archive_writer::Layout layouts[2];
  layouts[1].header = std::string("\xff\0\x5c", 3);
  layouts[1].leadByte = '\x95';
  for (const archive_writer::Layout& layout : layouts) {
    SCOPED_TRACE("lead byte " + std::to_string(layout.leadByte & 0xFF));
    std::vector<Record> records;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::size_t data = archive_writer::PlaceOf(entries, i, layout).data;
      records.push_back({Lead(static_cast<int>(i), layout.leadByte),
                         static_cast<std::uint32_t>(data),
                         static_cast<std::uint32_t>(entries[i].data.size()),
                         entries[i].name});
    }
    const std::size_t indexLength =
        archive_writer::IndexLength(entries, layout);
    EXPECT_TRUE(Encode(layout.header, &records) ==
                archive_writer::BuildArchive(entries, layout)
                    .substr(0, indexLength));
  }
}

}  // namespace
