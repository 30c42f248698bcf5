#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <string>

#include "archive/index_reader.h"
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
  std::string index("ARC", 3);
  index.append(5, '\0');
  const std::uint32_t indexEnd = 3 + 5 + 8 + 10 + 4 + 8 + 13;
  archive_writer::AppendField(&index, indexEnd);
  archive_writer::AppendField(&index, 4);
  index += std::string("small.bin\0", 10);
  index.append(4, '\0');
  archive_writer::AppendField(&index, farOffset);
  archive_writer::AppendField(&index, static_cast<std::uint32_t>(farData.size()));
  index += std::string("far\\away.bin\0", 13);
  ASSERT_EQ(index.size(), indexEnd);
  index += "head";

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

  EntryTable table;
  ASSERT_TRUE(PrepareEntryTable(&table));
  const std::string save = dir.Join("out");
  ASSERT_EQ(ReadArchiveIndex(archive.c_str(), save.c_str(), &table), 2);
  EXPECT_EQ(table.entries[1].offset, farOffset);
  const std::string output = dir.Join("away.bin");
  EXPECT_EQ(CopyByteRange(table.entries[1].offset, table.entries[1].end,
                          archive.c_str(), output.c_str()),
            CopyDone);
  EXPECT_EQ(ReadWholeFile(output), farData);
  ReleaseEntryTable(&table);
}

}  // namespace
