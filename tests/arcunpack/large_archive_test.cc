// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arcunpack/index_reader.h"
#include "archive_writer.h"
#include "arcunpack/copy_range.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

// An entry 3.75 GiB into the archive: past where 32-bit signed file
// positions end. The gap is a hole, so the file takes almost no disk.
TEST(LargeArchiveTest, EntriesBeyondTwoGibibytesAreCopied) {
  fake::Reset();
  TempDir dir;
  struct statvfs space;
  ASSERT_EQ(statvfs(dir.path().c_str(), &space), 0);
  // Holes are near universal, but never risk filling a small disk.
  if (static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize) < 8e9) {
    GTEST_SKIP() << "not enough free space to risk a 4 GB sparse file";
  }
  const std::uint32_t farOffset = 0xF0000000u;
  const std::string farData = "sixteen bytes!!\n";
  const std::vector<archive_writer::Entry> entries = {
      {"small.bin", "head"}, {"far\\away.bin", farData}};
  // The index and entry 0's data; entry 1's data is moved out to farOffset.
  const archive_writer::Place far = archive_writer::PlaceOf(entries, 1);
  const std::string index = archive_writer::WithField(
      archive_writer::BuildArchive(entries).substr(0, far.data),
      far.offsetField, farOffset);

  const std::string archive = dir.Join("huge.arc");
  FILE* file = std::fopen(archive.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(index.data(), 1, index.size(), file);
  ASSERT_EQ(fseeko(file, static_cast<off_t>(farOffset), SEEK_SET), 0);
  std::fwrite(farData.data(), 1, farData.size(), file);
  ASSERT_EQ(std::fclose(file), 0);
  struct stat info;
  ASSERT_EQ(stat(archive.c_str(), &info), 0);
  ASSERT_EQ(static_cast<std::uint64_t>(info.st_size),
            std::uint64_t{farOffset} + farData.size());

  arcunpack::EntryTable table;
  ASSERT_TRUE(PrepareEntryTable(&table));
  const std::string save = dir.Join("out");
  ASSERT_EQ(ReadArchiveIndex(archive.c_str(), save.c_str(), &table), 2);
  EXPECT_EQ(table.entries[1].offset, farOffset);
  const std::string output = dir.Join("away.bin");
  EXPECT_EQ(
      arcunpack::CopyByteRange(table.entries[1].offset, table.entries[1].end,
                               archive.c_str(), output.c_str()),
      arcunpack::CopyDone);
  EXPECT_EQ(ReadWholeFile(output), farData);
  ReleaseEntryTable(&table);
}

}  // namespace
