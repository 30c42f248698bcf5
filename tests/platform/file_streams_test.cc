// The POSIX streams: positioned reads with a read-ahead for single bytes,
// checked against plain slices of the file's bytes.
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

struct Step {
  enum Kind { Seek, Byte, Bytes } kind;
  std::uint64_t value;  // the position for Seek, the count for Bytes
};

TEST(FileStreams, ReadsMatchTheFileAcrossReadAheadEdges) {
  TempDir dir;
  const std::string path = dir.Join("data.bin");
  const std::string file = Pattern(10000);
  ASSERT_TRUE(archive_writer::WriteFile(path, file));

  // Byte reads fill the read-ahead; counted reads then start inside it, end
  // at or past its edge, or jump back before it; the end of the file cuts.
  const std::vector<Step> steps = {
      {Step::Byte, 0},     {Step::Bytes, 4},     {Step::Byte, 0},
      {Step::Bytes, 4090}, {Step::Byte, 0},      {Step::Bytes, 1},
      {Step::Bytes, 5000}, {Step::Seek, 4095},   {Step::Byte, 0},
      {Step::Byte, 0},     {Step::Seek, 3},      {Step::Bytes, 4093},
      {Step::Bytes, 4097}, {Step::Seek, 100},    {Step::Bytes, 200000},
      {Step::Seek, 9998},  {Step::Byte, 0},      {Step::Bytes, 8},
      {Step::Byte, 0},     {Step::Seek, 20000},  {Step::Bytes, 5},
      {Step::Byte, 0},     {Step::Seek, 0},      {Step::Bytes, 10000},
      {Step::Byte, 0},
  };
  platform::Stream* stream = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(stream, nullptr);
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.kind == Step::Seek) {
      EXPECT_TRUE(platform::SeekTo(stream, step.value));
      at = step.value;
    } else if (step.kind == Step::Byte) {
      const int expected =
          at < file.size() ? static_cast<unsigned char>(file[at]) : -1;
      EXPECT_EQ(platform::ReadByte(stream), expected);
      if (at < file.size()) ++at;
    } else {
      std::string got(step.value, '\x7f');
      const std::size_t count = platform::ReadBytes(stream, &got[0], got.size());
      const std::string expected =
          at < file.size() ? file.substr(at, step.value) : std::string();
      ASSERT_EQ(count, expected.size());
      EXPECT_TRUE(got.compare(0, count, expected) == 0);
      // Past what was read, the caller's buffer is left as it was.
      EXPECT_EQ(got.find_first_not_of('\x7f', count), std::string::npos);
      at += count;
    }
    EXPECT_EQ(platform::CurrentPosition(stream), at);
  }
  EXPECT_TRUE(platform::CloseStream(stream));
}

// What a read then a write through one buffer gives: the model CopyBytes
// must match, whether the bytes pass through the buffer or not.
struct CopyModel {
  const std::string& file;
  std::string buffer;
  std::string output;
  void Copy(std::uint64_t position, std::size_t count) {
    if (position < file.size()) {
      const std::string got = file.substr(position, count);
      buffer.replace(0, got.size(), got);
    }
    output += buffer.substr(0, count);
  }
};

// Positions and counts of a 3000-byte buffer's copies from a 10000-byte
// file. Counts shrink so that owed ranges pile up; the copies that fall
// short must show every earlier chunk's leftovers.
const std::vector<std::pair<std::uint64_t, std::size_t>> Copies = {
    {0, 3000},    {5000, 3000}, {9000, 2500}, {100, 2000}, {200, 1500},
    {300, 1000},  {400, 500},   {9800, 3000}, {20000, 3000}, {10, 10},
    {9995, 2999}, {0, 0},
};

void RunCopies(const std::string& archivePath, const std::string& file,
               platform::Stream* output, const char* what) {
  SCOPED_TRACE(what);
  constexpr std::size_t BufferSize = 3000;
  CopyModel model{file, std::string(BufferSize, '\x7f'), ""};
  std::string buffer(BufferSize, '\x7f');
  platform::Stream* archive = platform::OpenBytesForReading(archivePath.c_str());
  ASSERT_NE(archive, nullptr);
  for (const auto& copy : Copies) {
    SCOPED_TRACE("copy at " + std::to_string(copy.first));
    EXPECT_TRUE(platform::SeekTo(archive, copy.first));
    EXPECT_EQ(platform::CopyBytes(archive, output, &buffer[0], copy.second),
              copy.second);
    model.Copy(copy.first, copy.second);
    const std::uint64_t readUpTo = copy.first + copy.second;
    EXPECT_EQ(platform::CurrentPosition(archive),
              copy.first >= file.size() ? copy.first
                                        : std::min<std::uint64_t>(readUpTo,
                                                                  file.size()));
  }
  // A read on the archive sees the buffer as the plain reads left it.
  EXPECT_EQ(platform::ReadBytes(archive, &buffer[0], 0), 0u);
  EXPECT_TRUE(buffer == model.buffer);
  EXPECT_TRUE(platform::CloseStream(archive));
  EXPECT_EQ(platform::CurrentPosition(output), model.output.size());
  EXPECT_TRUE(platform::CloseStream(output));
}

std::string ExpectedCopyOutput(const std::string& file) {
  CopyModel model{file, std::string(3000, '\x7f'), ""};
  for (const auto& copy : Copies) model.Copy(copy.first, copy.second);
  return model.output;
}

TEST(FileStreams, CopiesMatchAReadThenAWriteThroughTheBuffer) {
  TempDir dir;
  const std::string archivePath = dir.Join("data.bin");
  const std::string file = Pattern(10000);
  ASSERT_TRUE(archive_writer::WriteFile(archivePath, file));
  const std::string expected = ExpectedCopyOutput(file);

  // A file takes the bytes within the kernel where it can.
  const std::string outputPath = dir.Join("out.bin");
  RunCopies(archivePath, file,
            platform::CreateBytesForWriting(outputPath.c_str()), "file");
  EXPECT_TRUE(ReadWholeFile(outputPath) == expected);

  // A pipe refuses that: the same bytes, through the buffer.
  const std::string pipePath = dir.Join("pipe");
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  const int reader = open(pipePath.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RunCopies(archivePath, file,
            platform::CreateBytesForWriting(pipePath.c_str()), "pipe");
  std::string piped(expected.size() + 1, '\0');
  const ssize_t got = read(reader, &piped[0], piped.size());
  close(reader);
  ASSERT_EQ(got, static_cast<ssize_t>(expected.size()));
  piped.resize(static_cast<std::size_t>(got));
  EXPECT_TRUE(piped == expected);
}

TEST(FileStreams, WritesAppendAndCreationCutsTheFile) {
  TempDir dir;
  const std::string path = dir.Join("out.bin");
  ASSERT_TRUE(archive_writer::WriteFile(path, Pattern(5000)));
  platform::Stream* stream = platform::CreateBytesForWriting(path.c_str());
  ASSERT_NE(stream, nullptr);
  const std::string bytes = Pattern(300);
  EXPECT_EQ(platform::WriteBytes(stream, bytes.data(), 100), 100u);
  EXPECT_EQ(platform::WriteBytes(stream, bytes.data() + 100, 0), 0u);
  EXPECT_EQ(platform::WriteBytes(stream, bytes.data() + 100, 200), 200u);
  EXPECT_EQ(platform::CurrentPosition(stream), 300u);
  char byte = 0;
  EXPECT_EQ(platform::ReadBytes(stream, &byte, 1), 0u);
  EXPECT_EQ(platform::ReadByte(stream), -1);
  EXPECT_TRUE(platform::CloseStream(stream));
  EXPECT_EQ(ReadWholeFile(path), bytes);

  platform::Stream* reading = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(platform::WriteBytes(reading, bytes.data(), 10), 0u);
  EXPECT_TRUE(platform::CloseStream(reading));
  EXPECT_EQ(ReadWholeFile(path), bytes);
}

TEST(FileStreams, OpeningFailsForMissingFilesAndDirectories) {
  TempDir dir;
  EXPECT_EQ(platform::OpenBytesForReading(dir.Join("missing").c_str()), nullptr);
  EXPECT_EQ(platform::OpenTextForReading(dir.Join("missing").c_str()), nullptr);
  EXPECT_EQ(platform::CreateBytesForWriting(dir.Join("no/such").c_str()),
            nullptr);
  EXPECT_EQ(platform::CreateBytesForWriting(dir.path().c_str()), nullptr);
  EXPECT_FALSE(PathExists(dir.Join("no")));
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
