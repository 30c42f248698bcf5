// SPDX-License-Identifier: MIT
// The POSIX streams where they meet what Windows has not: FIFOs, pipes and
// directories opened as files. What both back ends promise is in
// seam/streams_seam_test.cc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive_writer.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

namespace {

// Not periodic in 4096 or in any small count, so a misplaced slice shows.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  std::uint32_t x = 12345;
  for (char& byte : bytes) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<char>(x >> 16);
  }
  return bytes;
}

// Ranges of a 10000-byte file, moved through a 700-byte buffer: inside,
// across the end, wholly past it, and empty. Only the bytes the file holds
// may arrive, whatever the buffer held before. Moves into a file are the
// seam's own test (seam/streams_seam_test.cc), on both back ends.
const struct {
  std::uint64_t offset;
  std::uint64_t length;
} Moves[] = {
    {0, 3000}, {5000, 700}, {9000, 2500}, {100, 1}, {20000, 3000},
    {9999, 5}, {0, 0},      {10000, 10},  {4321, 5679},
};

std::string ExpectedMoves(const std::string& file) {
  std::string output;
  for (const auto& move : Moves) {
    if (move.offset < file.size()) {
      output += file.substr(move.offset, move.length);
    }
  }
  return output;
}

void RunMoves(const std::string& archivePath, const std::string& file,
              platform::Stream* output, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(output, nullptr);
  std::string buffer(700, '\x7f');
  platform::Stream* archive = platform::OpenBytesForReading(archivePath.c_str());
  ASSERT_NE(archive, nullptr);
  for (const auto& move : Moves) {
    SCOPED_TRACE("move at " + std::to_string(move.offset));
    const std::uint64_t there =
        move.offset >= file.size()
            ? 0
            : std::min<std::uint64_t>(move.length, file.size() - move.offset);
    const platform::Moved moved =
        platform::MoveBytes(archive, {move.offset, move.length}, output,
                            {&buffer[0], buffer.size(), 1});
    EXPECT_EQ(moved.bytes, there);
    EXPECT_EQ(moved.ended, there < move.length);
    EXPECT_EQ(moved.readError, 0);
    EXPECT_EQ(moved.writeError, 0);
  }
  EXPECT_TRUE(platform::CloseStream(archive));
  EXPECT_EQ(platform::CurrentPosition(output), ExpectedMoves(file).size());
  EXPECT_TRUE(platform::CloseStream(output));
}

TEST(FileStreams, MovesIntoAPipeOnlyTheBytesTheFileHolds) {
  TempDir dir;
  const std::string archivePath = dir.Join("data.bin");
  const std::string file = Pattern(10000);
  ASSERT_TRUE(archive_writer::WriteFile(archivePath, file));
  const std::string expected = ExpectedMoves(file);

  const std::string pipePath = dir.Join("pipe");
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  const int reader = open(pipePath.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RunMoves(archivePath, file,
           platform::CreateBytesForWriting(pipePath.c_str()), "pipe");
  std::string piped(expected.size() + 1, '\0');
  const ssize_t got = read(reader, &piped[0], piped.size());
  close(reader);
  ASSERT_EQ(got, static_cast<ssize_t>(expected.size()));
  piped.resize(static_cast<std::size_t>(got));
  EXPECT_TRUE(piped == expected);
}

TEST(FileStreams, OpensForReadingNeverWaitAndTellTheKind) {
  TempDir dir;
  const std::string fifo = dir.Join("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir.Join("file");
  ASSERT_TRUE(archive_writer::WriteFile(file, "12345"));
  const struct {
    std::string path;
    platform::FileKind kind;
  } cases[] = {
      {fifo, platform::FileKind::Other},  // no writer: a blocking open hangs
      {dir.path(), platform::FileKind::Directory},
      {file, platform::FileKind::Regular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    platform::Stream* stream = platform::OpenBytesForReading(c.path.c_str());
    ASSERT_NE(stream, nullptr);
    std::uint64_t length = 0;
    EXPECT_EQ(platform::KindOfOpenFile(stream, &length), c.kind);
    if (c.kind == platform::FileKind::Regular) {
      EXPECT_EQ(length, 5u);
    }
    char byte = 0;
    if (c.kind == platform::FileKind::Other) {
      EXPECT_EQ(platform::ReadBytes(stream, &byte, 1), 0u);  // ends, no wait
    }
    EXPECT_TRUE(platform::CloseStream(stream));
  }
}

// msvcrt reads a write stream's own buffer back and fails the close of a
// read stream written to, so this holds here only.
TEST(FileStreams, StreamsDoOnlyWhatTheyWereOpenedFor) {
  TempDir dir;
  const std::string path = dir.Join("out.bin");
  platform::Stream* stream = platform::CreateBytesForWriting(path.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(platform::WriteBytes(stream, "abc", 3), 3u);
  char byte = 0;
  EXPECT_EQ(platform::ReadBytes(stream, &byte, 1), 0u);
  EXPECT_EQ(platform::ReadByte(stream), -1);
  EXPECT_EQ(platform::ReadBytesAt(stream, 0, &byte, 1).bytes, 0u);
  EXPECT_TRUE(platform::CloseStream(stream));
  EXPECT_EQ(ReadWholeFile(path), "abc");
  platform::Stream* reading = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(platform::WriteBytes(reading, "xyz", 3), 0u);
  EXPECT_TRUE(platform::CloseStream(reading));
  EXPECT_EQ(ReadWholeFile(path), "abc");
}

TEST(FileStreams, APipeIsReadInSequenceAndHasNoPosition) {
  TempDir dir;
  const std::string path = dir.Join("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "ABCDEFGH", 8), 8);

  platform::Stream* stream = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(platform::ReadByte(stream), 'A');
  EXPECT_EQ(platform::CurrentPosition(stream), UINT64_MAX);
  EXPECT_FALSE(platform::SeekTo(stream, 0));
  char rest[7] = {};
  EXPECT_EQ(platform::ReadBytes(stream, rest, sizeof rest), 7u);
  EXPECT_EQ(std::string(rest, sizeof rest), "BCDEFGH");
  EXPECT_TRUE(platform::CloseStream(stream));
  close(writer);
}

}  // namespace
