// SPDX-License-Identifier: MIT
#include "arcunpack/copy_range.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

// Not periodic in CopyBufferSize, so a chunk read from the wrong place shows.
std::string Pattern(std::size_t length, std::uint32_t seed) {
  std::string bytes(length, '\0');
  std::uint32_t x = seed;
  for (char& byte : bytes) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<char>(x >> 24);
  }
  return bytes;
}

::testing::AssertionResult SameBytes(const std::string& expected,
                                     const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(expected.size(), actual.size());
  std::size_t at = 0;
  while (at < common && expected[at] == actual[at]) ++at;
  return ::testing::AssertionFailure()
         << "expected " << expected.size() << " bytes, got " << actual.size()
         << "; first difference at byte " << at;
}

std::uint32_t U32(std::size_t value) {
  return static_cast<std::uint32_t>(value);
}

class CopyByteRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    const std::vector<archive_writer::Entry> entries = {
        {"cg\\big.bmp", Pattern(460000, 1)},
        {"se\\small.wav", Pattern(1000, 2)}};
    archive_ = archive_writer::BuildArchive(entries);
    ASSERT_TRUE(archive_writer::WriteFile(archivePath(), archive_));
    dataOffset_ = U32(archive_writer::IndexLength(entries));
  }

  std::string archivePath() const { return dir_.Join("data.arc"); }
  std::string outputPath() const { return dir_.Join("out.bin"); }
  std::uint32_t archiveSize() const { return U32(archive_.size()); }

  int Copy(std::uint32_t offset, std::uint32_t end) {
    return arcunpack::CopyByteRange(offset, end, archivePath().c_str(),
                                    outputPath().c_str());
  }

  std::string Slice(std::size_t from, std::size_t length) const {
    return archive_.substr(from, length);
  }

  TempDir dir_;
  std::string archive_;
  std::uint32_t dataOffset_ = 0;
};

TEST_F(CopyByteRangeTest, CopiesTheRangeByteForByteAcrossChunkBoundaries) {
  const struct {
    std::uint32_t offset;
    std::uint32_t length;
  } cases[] = {
      {dataOffset_, 0},
      {dataOffset_, 1},
      {dataOffset_, arcunpack::CopyBufferSize - 1},
      {dataOffset_, arcunpack::CopyBufferSize},
      {dataOffset_, arcunpack::CopyBufferSize + 1},
      {dataOffset_, 2 * arcunpack::CopyBufferSize},
      {dataOffset_,
       2 * arcunpack::CopyBufferSize + arcunpack::CopyBufferSize / 4},
      {dataOffset_ + 13,
       2 * arcunpack::CopyBufferSize + arcunpack::CopyBufferSize / 4},
      {0, arcunpack::CopyBufferSize + 1},
      {archiveSize() - 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + ", length " +
                 std::to_string(c.length));
    fake::Reset();
    std::remove(outputPath().c_str());
    EXPECT_EQ(Copy(c.offset, c.offset + c.length), arcunpack::CopyDone);
    ASSERT_TRUE(PathExists(outputPath()));
    EXPECT_TRUE(
        SameBytes(Slice(c.offset, c.length), ReadWholeFile(outputPath())));
    EXPECT_TRUE(fake::Alerts().empty());
    // One buffer per call, whatever the length, and given back.
    EXPECT_EQ(fake::LocalBlockRequests(), 1);
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }
}

// Past the archive's end nothing is made up: the file holds exactly what
// the archive holds from the offset on, however the chunks fall, and no
// buffer leftovers or zeros follow.
TEST_F(CopyByteRangeTest, PastTheArchiveEndOnlyWhatTheArchiveHoldsIsWritten) {
  const std::size_t F = archive_.size();
  const std::size_t B = arcunpack::CopyBufferSize;
  const struct {
    const char* what;
    std::size_t offset;
    std::size_t length;
  } cases[] = {
      {"last piece runs past the end, nothing read before", F - 1000, 6000},
      {"whole range beyond the end", F + 10, B + 100},
      {"range from the very end", F, 10},
      {"first chunk short", F - 120000, 2 * B + 50000},
      {"second chunk short over a full first chunk", F - 250000, 2 * B + 50000},
      {"third chunk short after two full chunks", F - 450000, 3 * B + 1000},
      {"last piece short over a full chunk", F - 210000, B + 50000},
      // A size field near 4 GiB: done at once, never more than the archive.
      {"almost 4 GiB from the data's start", dataOffset_, 0xFFFFFFF0u - dataOffset_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = c.offset < F ? Slice(c.offset, c.length) : "";
    EXPECT_EQ(Copy(U32(c.offset), U32(c.offset + c.length)),
              arcunpack::CopyDone);
    EXPECT_TRUE(SameBytes(expected, ReadWholeFile(outputPath())));
  }
  EXPECT_TRUE(fake::Alerts().empty());
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);
}

TEST_F(CopyByteRangeTest, ExistingOutputIsCutAndWrittenAnew) {
  for (std::uint32_t length : {1000u, 0u}) {
    ASSERT_TRUE(
        archive_writer::WriteFile(outputPath(), std::string(500000, 'X')));
    EXPECT_EQ(Copy(dataOffset_ + 5, dataOffset_ + 5 + length),
              arcunpack::CopyDone);
    EXPECT_TRUE(
        SameBytes(Slice(dataOffset_ + 5, length), ReadWholeFile(outputPath())))
        << "length " << length;
  }
}

TEST_F(CopyByteRangeTest, MissingArchiveLeavesAnEmptyOutputFile) {
  const std::string missing = dir_.Join("no-such.arc");
  for (bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "output existed" : "no output before");
    fake::Reset();
    std::remove(outputPath().c_str());
    if (existed) {
      ASSERT_TRUE(archive_writer::WriteFile(outputPath(), "old bytes"));
    }
    EXPECT_EQ(
        arcunpack::CopyByteRange(0, 100, missing.c_str(), outputPath().c_str()),
        arcunpack::CopyArchiveNotOpened);
    EXPECT_TRUE(PathExists(outputPath()));
    EXPECT_EQ(ReadWholeFile(outputPath()), "");
    EXPECT_TRUE(fake::Alerts().empty());
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }
  // The archive decides first, even when the output cannot be made either.
  fake::Reset();
  EXPECT_EQ(arcunpack::CopyByteRange(0, 100, missing.c_str(),
                                     dir_.Join("missing/out.bin").c_str()),
            arcunpack::CopyArchiveNotOpened);
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);
}

// Bytes waiting in a pipe, counted without taking them.
int Waiting(int pipeEnd) {
  int count = -1;
  return ioctl(pipeEnd, FIONREAD, &count) == 0 ? count : -1;
}

TEST_F(CopyByteRangeTest, OutputThatCannotBeCreatedReadsNothing) {
  // A pipe as the archive: whatever the copier reads is gone from it.
  const std::string pipePath = dir_.Join("pipe.arc");
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  const int pipeEnd = open(pipePath.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipeEnd, 0);
  const std::string bytes = "0123456789";
  ASSERT_EQ(write(pipeEnd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(Waiting(pipeEnd), 10);

  const std::string unmakeable[] = {dir_.Join("missing/out.bin"), dir_.path()};
  for (const std::string& output : unmakeable) {
    SCOPED_TRACE(output);
    EXPECT_EQ(arcunpack::CopyByteRange(0, 10, pipePath.c_str(), output.c_str()),
              arcunpack::CopyOutputNotCreated);
    // Stop here if bytes went: a further read of the empty pipe would block.
    ASSERT_EQ(Waiting(pipeEnd), 10);
  }
  EXPECT_FALSE(PathExists(dir_.Join("missing")));
  EXPECT_TRUE(fake::Alerts().empty());
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);

  // The probe sees a copy that does read.
  EXPECT_EQ(
      arcunpack::CopyByteRange(0, 10, pipePath.c_str(), outputPath().c_str()),
      arcunpack::CopyDone);
  EXPECT_EQ(ReadWholeFile(outputPath()), bytes);
  EXPECT_EQ(Waiting(pipeEnd), 0);
  close(pipeEnd);
}

TEST_F(CopyByteRangeTest, OutputNamingTheArchiveItselfLeavesItWhole) {
  const std::string link = dir_.Join("linked.arc");
  ASSERT_EQ(::link(archivePath().c_str(), link.c_str()), 0);
  const std::string sameFile[] = {archivePath(), dir_.Join("./data.arc"),
                                  link};
  for (const std::string& output : sameFile) {
    SCOPED_TRACE(output);
    EXPECT_EQ(arcunpack::CopyByteRange(dataOffset_, dataOffset_ + 1000,
                                       archivePath().c_str(), output.c_str()),
              arcunpack::CopyOutputNotCreated);
    EXPECT_TRUE(SameBytes(archive_, ReadWholeFile(archivePath())));
  }
  EXPECT_TRUE(fake::Alerts().empty());
  EXPECT_EQ(fake::LocalBlocksHeld(), 0);

  // A copy of the archive is another file: it is cut and written.
  const std::string copy = dir_.Join("copy.arc");
  ASSERT_TRUE(archive_writer::WriteFile(copy, archive_));
  EXPECT_EQ(arcunpack::CopyByteRange(dataOffset_, dataOffset_ + 1000,
                                     archivePath().c_str(), copy.c_str()),
            arcunpack::CopyDone);
  EXPECT_TRUE(SameBytes(Slice(dataOffset_, 1000), ReadWholeFile(copy)));
}

TEST_F(CopyByteRangeTest, ReversedRangeIsRefusedBeforeAnythingIsTouched) {
  const struct {
    std::uint32_t offset;
    std::uint32_t end;
  } cases[] = {
      {1, 0},
      {dataOffset_ + arcunpack::CopyBufferSize + 1, dataOffset_ + 1},
      {0xFFFFFFFFu, 0},
  };
  const std::string kept = dir_.Join("kept.bin");
  const std::string fresh = dir_.Join("fresh.bin");
  const std::string missingArchive = dir_.Join("no-such.arc");
  for (const auto& c : cases) {
    for (const std::string& archive : {archivePath(), missingArchive}) {
      SCOPED_TRACE("offset " + std::to_string(c.offset) + ", end " +
                   std::to_string(c.end) + ", archive " + archive);
      fake::Reset();
      ASSERT_TRUE(archive_writer::WriteFile(kept, "kept bytes"));
      EXPECT_EQ(arcunpack::CopyByteRange(c.offset, c.end, archive.c_str(),
                                         kept.c_str()),
                arcunpack::CopyRangeReversed);
      EXPECT_EQ(arcunpack::CopyByteRange(c.offset, c.end, archive.c_str(),
                                         fresh.c_str()),
                arcunpack::CopyRangeReversed);
      EXPECT_EQ(ReadWholeFile(kept), "kept bytes");
      EXPECT_FALSE(PathExists(fresh));
      EXPECT_TRUE(fake::Alerts().empty());
      EXPECT_EQ(fake::LocalBlockRequests(), 0);
    }
  }
}

TEST_F(CopyByteRangeTest, NoCopyBufferShowsTheAlertAndOpensNothing) {
  const std::string kept = dir_.Join("kept.bin");
  const std::string fresh = dir_.Join("fresh.bin");
  for (const std::string& output : {kept, fresh}) {
    SCOPED_TRACE(output);
    fake::Reset();
    ASSERT_TRUE(archive_writer::WriteFile(kept, "kept bytes"));
    fake::FailLocalBlockRequest(1);
    EXPECT_EQ(arcunpack::CopyByteRange(dataOffset_, dataOffset_ + 10,
                                       archivePath().c_str(), output.c_str()),
              arcunpack::CopyNoBuffer);
    ASSERT_EQ(fake::Alerts().size(), 1u);
    EXPECT_EQ(fake::Alerts()[0].text, "Memory Getter Is Failed!");
    EXPECT_EQ(fake::Alerts()[0].caption, "Error");
    EXPECT_EQ(ReadWholeFile(kept), "kept bytes");
    EXPECT_FALSE(PathExists(fresh));
    EXPECT_EQ(fake::LocalBlocksHeld(), 0);
  }
}

// Runs the copy in a child under a lowered soft file-size limit, so the limit
// never reaches this process, and reports what the child saw.
std::string CopyUnderFileSizeLimit(rlim_t limit, std::uint32_t offset,
                                   std::uint32_t end,
                                   const std::string& archive,
                                   const std::string& output) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(channel[0]);
    std::string report;
    rlimit current;
    if (getrlimit(RLIMIT_FSIZE, &current) != 0 || current.rlim_max < limit) {
      report = "limit not lowerable";
    } else {
      current.rlim_cur = limit;
      if (setrlimit(RLIMIT_FSIZE, &current) != 0) {
        report = "setrlimit failed";
      } else {
        fake::Reset();
        const int result = arcunpack::CopyByteRange(
            offset, end, archive.c_str(), output.c_str());
        report = "result " + std::to_string(result) + ", held " +
                 std::to_string(fake::LocalBlocksHeld()) + ", alerts [";
        for (const fake::Alert& alert : fake::Alerts()) {
          report += alert.text + "|" + alert.caption + ";";
        }
        report += "]";
      }
    }
    const char* cursor = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t put = write(channel[1], cursor, left);
      if (put <= 0) break;
      cursor += put;
      left -= static_cast<std::size_t>(put);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char chunk[256];
  ssize_t got;
  while ((got = read(channel[0], chunk, sizeof chunk)) > 0) {
    report.append(chunk, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    return "child killed by signal " + std::to_string(WTERMSIG(status));
  }
  return report;
}

TEST_F(CopyByteRangeTest, FailedWriteIsReportedAndThePartialFileStays) {
  const std::string failed = "result -4, held 0, alerts [Write Failed!|Error;]";
  const std::uint32_t B = arcunpack::CopyBufferSize;
  const struct {
    const char* what;
    rlim_t limit;
    std::uint32_t length;
    std::string report;
  } cases[] = {
      {"first whole chunk cut short", 100000, B, failed},
      {"second whole chunk cut short", 300000, 2 * B + B / 4, failed},
      {"last piece cut short", 250000, B + 60000, failed},
      {"bytes held in the stream fail at close", 1000, 2000, failed},
      {"output exactly at the limit", B, B, "result 0, held 0, alerts []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(outputPath().c_str());
    EXPECT_EQ(
        CopyUnderFileSizeLimit(c.limit, dataOffset_, dataOffset_ + c.length,
                               archivePath(), outputPath()),
        c.report);
    EXPECT_TRUE(SameBytes(Slice(dataOffset_, static_cast<std::size_t>(c.limit)),
                          ReadWholeFile(outputPath())));
  }
}

TEST_F(CopyByteRangeTest, ReadsFromPositionsPastTwoGibibytes) {
  if (sizeof(off_t) < 8) GTEST_SKIP() << "no 64-bit off_t in the test itself";
  const struct {
    std::uint32_t offset;
    std::string bytes;
  } cases[] = {
      {0x7FFF0000u, Pattern(2 * arcunpack::CopyBufferSize + 50000, 3)},
      {0xFFFFF000u, Pattern(0xFFF, 4)},  // ends at the top of the range
  };
  const std::string big = dir_.Join("big.arc");
  // A sparse file; where large files are refused, there is nothing to test.
  const int fd = open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  bool written = true;
  for (const auto& c : cases) {
    written = written && pwrite(fd, c.bytes.data(), c.bytes.size(),
                                static_cast<off_t>(c.offset)) ==
                             static_cast<ssize_t>(c.bytes.size());
  }
  close(fd);
  std::signal(SIGXFSZ, previous);
  if (!written) GTEST_SKIP() << "the file system refuses a 4 GiB sparse file";

  for (const auto& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    EXPECT_EQ(arcunpack::CopyByteRange(c.offset, U32(c.offset + c.bytes.size()),
                                       big.c_str(), outputPath().c_str()),
              arcunpack::CopyDone);
    EXPECT_TRUE(SameBytes(c.bytes, ReadWholeFile(outputPath())));
  }
}

}  // namespace
