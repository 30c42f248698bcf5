// SPDX-License-Identifier: MIT
// What platform/streams.h promises, on whichever back end this is built
// for: natively the POSIX one, cross-built the Win32 one under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "archive_writer.h"
#include "platform/streams.h"
#include "support/distinct_bytes.h"
#include "support/temp_dir.h"

namespace {

// The file's bytes from `at` on, at most `count` of them; the files here
// are small but for a sparse one, read only near its ends.
std::string Slice(const std::string& file, std::uint64_t at, std::uint64_t count) {
  if (at >= file.size()) return std::string();
  return file.substr(static_cast<std::size_t>(at),
                     static_cast<std::size_t>(std::min<std::uint64_t>(
                         count, file.size() - at)));
}

struct Step {
  enum Kind { Seek, Byte, Bytes } kind;
  std::uint64_t value;  // the position for Seek, the count for Bytes
};

// Checks each step against the file's bytes and the stream's position.
void RunSteps(platform::Stream* stream, const std::string& file,
              const std::vector<Step>& steps, std::uint64_t* at) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.kind == Step::Seek) {
      EXPECT_TRUE(platform::SeekTo(stream, step.value));
      *at = step.value;
    } else if (step.kind == Step::Byte) {
      const std::string next = Slice(file, *at, 1);
      const int expected =
          next.empty() ? -1 : static_cast<unsigned char>(next[0]);
      EXPECT_EQ(platform::ReadByte(stream), expected);
      if (*at < file.size()) ++*at;
    } else {
      std::string got(static_cast<std::size_t>(step.value), '\x7f');
      const std::size_t count = platform::ReadBytes(stream, &got[0], got.size());
      const std::string expected = Slice(file, *at, step.value);
      ASSERT_EQ(count, expected.size());
      EXPECT_TRUE(got.compare(0, count, expected) == 0);
      // Past what was read, the caller's buffer is left as it was.
      EXPECT_EQ(got.find_first_not_of('\x7f', count), std::string::npos);
      *at += count;
    }
    EXPECT_EQ(platform::CurrentPosition(stream), *at);
  }
}

TEST(StreamsSeam, ReadsMatchTheFileAcrossReadAheadEdges) {
  TempDir dir;
  const std::string path = dir.Join("data.bin");
  const std::string file = DistinctBytes(1, 10000);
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
  RunSteps(stream, file, steps, &at);
  EXPECT_TRUE(platform::CloseStream(stream));
}

// A positioned read between sequential ones: the sequential reads go on
// where they were, read-ahead and all, whatever the positioned read took.
TEST(StreamsSeam, APositionedReadNeitherUsesNorMovesThePosition) {
  TempDir dir;
  const std::string path = dir.Join("data.bin");
  const std::string file = DistinctBytes(2, 300000);
  ASSERT_TRUE(archive_writer::WriteFile(path, file));
  const struct {
    const char* what;
    std::vector<Step> before;  // brings the stream to where it is
    std::uint64_t offset;      // of the positioned read
    std::size_t count;
  } cases[] = {
      {"at the start, nothing read yet", {}, 200000, 70000},
      {"inside the read-ahead of byte reads", {{Step::Byte, 0}, {Step::Byte, 0}},
       2, 10},
      {"after a counted read", {{Step::Bytes, 5000}}, 100, 100},
      {"after a seek", {{Step::Seek, 123456}, {Step::Byte, 0}}, 0, 131072},
      {"at the end of the file", {{Step::Seek, 299990}, {Step::Byte, 0}},
       299999, 50},
      {"past the end of the file", {{Step::Bytes, 1}}, 400000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Stream* stream = platform::OpenBytesForReading(path.c_str());
    ASSERT_NE(stream, nullptr);
    std::uint64_t at = 0;
    RunSteps(stream, file, c.before, &at);
    std::string got(c.count, '\x7f');
    const platform::Transfer read =
        platform::ReadBytesAt(stream, c.offset, &got[0], got.size());
    const std::string expected = Slice(file, c.offset, c.count);
    EXPECT_EQ(read.bytes, expected.size());
    EXPECT_EQ(read.error, 0);  // the end of the file is no error
    EXPECT_TRUE(got.compare(0, read.bytes, expected) == 0);
    EXPECT_EQ(platform::CurrentPosition(stream), at);
    RunSteps(stream, file,
             {{Step::Byte, 0}, {Step::Bytes, 9000}, {Step::Byte, 0}}, &at);
    EXPECT_TRUE(platform::CloseStream(stream));
  }
}

// Eight threads read one stream at once, each at offsets of its own, some
// running past the end; every read gets the file's bytes there, and the
// stream's own position, taken before, is where it was afterwards.
TEST(StreamsSeam, ThreadsReadOneStreamAtOnce) {
  TempDir dir;
  const std::string path = dir.Join("data.bin");
  const std::string file = DistinctBytes(3, 3 * 1024 * 1024 + 17);
  ASSERT_TRUE(archive_writer::WriteFile(path, file));
  platform::Stream* stream = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(stream, nullptr);
  std::uint64_t at = 0;
  RunSteps(stream, file, {{Step::Seek, 777}, {Step::Byte, 0}}, &at);

  constexpr int Threads = 8;
  constexpr int ReadsEach = 400;
  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<std::uint32_t>(t + 1));
      std::uniform_int_distribution<std::uint64_t> offsetOf(0, file.size() + 100);
      std::uniform_int_distribution<std::size_t> countOf(1, 96 * 1024);
      std::string got;
      for (int i = 0; i < ReadsEach; ++i) {
        const std::uint64_t offset = offsetOf(random);
        got.assign(countOf(random), '\0');
        const platform::Transfer read =
            platform::ReadBytesAt(stream, offset, &got[0], got.size());
        const std::string there = Slice(file, offset, got.size());
        if (read.error != 0) ++failed;
        if (read.bytes != there.size() ||
            got.compare(0, there.size(), there) != 0) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0) << "reads of " << Threads * ReadsEach
                             << " that got other bytes";
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(platform::CurrentPosition(stream), at);
  RunSteps(stream, file, {{Step::Bytes, 100000}, {Step::Byte, 0}}, &at);
  EXPECT_TRUE(platform::CloseStream(stream));
}

// Offsets past 4 GiB, where a 32-bit offset would wrap onto the start; the
// file is sparse, so it costs no space to speak of.
TEST(StreamsSeam, PositionedReadsBeyondFourGibibytes) {
  TempDir dir;
  const std::string path = dir.Join("big.bin");
  const std::uint64_t mark = (std::uint64_t{1} << 32) + 7;
  platform::Stream* out = platform::CreateBytesForWriting(path.c_str());
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(platform::WriteBytes(out, "start", 5), 5u);
  ASSERT_TRUE(platform::SeekTo(out, mark));
  ASSERT_EQ(platform::WriteBytes(out, "mark", 4), 4u);
  ASSERT_TRUE(platform::CloseStream(out));

  platform::Stream* in = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(in, nullptr);
  std::uint64_t length = 0;
  ASSERT_EQ(platform::KindOfOpenFile(in, &length), platform::FileKind::Regular);
  EXPECT_EQ(length, mark + 4);
  char got[8] = {};
  const platform::Transfer read = platform::ReadBytesAt(in, mark - 2, got, 8);
  EXPECT_EQ(read.bytes, 6u);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(std::string(got, 6), std::string("\0\0mark", 6));
  EXPECT_EQ(platform::ReadByte(in), 's');
  EXPECT_TRUE(platform::CloseStream(in));
}

// Ranges of a 10000-byte file, moved through a 700-byte buffer: inside,
// across the end, wholly past it, and empty. Only the bytes the file holds
// may arrive, whatever the buffer held before.
const struct {
  std::uint64_t offset;
  std::uint64_t length;
} Moves[] = {
    {0, 3000}, {5000, 700}, {9000, 2500}, {100, 1}, {20000, 3000},
    {9999, 5}, {0, 0},      {10000, 10},  {4321, 5679},
};

TEST(StreamsSeam, MovesOnlyTheBytesTheFileHoldsAndStopsAtItsEnd) {
  TempDir dir;
  const std::string archivePath = dir.Join("data.bin");
  const std::string file = DistinctBytes(4, 10000);
  ASSERT_TRUE(archive_writer::WriteFile(archivePath, file));
  std::string expected;
  for (const auto& move : Moves) {
    expected += Slice(file, move.offset, move.length);
  }
  const std::string outputPath = dir.Join("out.bin");
  platform::Stream* output = platform::CreateBytesForWriting(outputPath.c_str());
  ASSERT_NE(output, nullptr);
  platform::Stream* archive = platform::OpenBytesForReading(archivePath.c_str());
  ASSERT_NE(archive, nullptr);
  // The archive's own position stays where its reader left it.
  ASSERT_EQ(platform::ReadByte(archive), static_cast<unsigned char>(file[0]));
  std::string buffer(700, '\x7f');
  for (const auto& move : Moves) {
    SCOPED_TRACE("move at " + std::to_string(move.offset));
    const std::uint64_t there = Slice(file, move.offset, move.length).size();
    const platform::Moved moved =
        platform::MoveBytes(archive, {move.offset, move.length}, output,
                            {&buffer[0], buffer.size(), 1});
    EXPECT_EQ(moved.bytes, there);
    EXPECT_EQ(moved.ended, there < move.length);
    EXPECT_EQ(moved.readError, 0);
    EXPECT_EQ(moved.writeError, 0);
  }
  EXPECT_EQ(platform::CurrentPosition(archive), 1u);
  EXPECT_EQ(platform::ReadByte(archive), static_cast<unsigned char>(file[1]));
  EXPECT_TRUE(platform::CloseStream(archive));
  EXPECT_EQ(platform::CurrentPosition(output), expected.size());
  EXPECT_TRUE(platform::CloseStream(output));
  EXPECT_TRUE(ReadWholeFile(outputPath) == expected);
}

TEST(StreamsSeam, WritesAppendAndCreationCutsTheFile) {
  TempDir dir;
  const std::string path = dir.Join("out.bin");
  ASSERT_TRUE(archive_writer::WriteFile(path, DistinctBytes(5, 5000)));
  platform::Stream* stream = platform::CreateBytesForWriting(path.c_str());
  ASSERT_NE(stream, nullptr);
  const std::string bytes = DistinctBytes(6, 300);
  EXPECT_EQ(platform::WriteBytes(stream, bytes.data(), 100), 100u);
  EXPECT_EQ(platform::WriteBytes(stream, bytes.data() + 100, 0), 0u);
  const platform::Transfer put =
      platform::WriteAllBytes(stream, bytes.data() + 100, 200);
  EXPECT_EQ(put.bytes, 200u);
  EXPECT_EQ(put.error, 0);
  EXPECT_EQ(platform::CurrentPosition(stream), 300u);
  EXPECT_TRUE(platform::CloseStream(stream));
  EXPECT_EQ(ReadWholeFile(path), bytes);

}

TEST(StreamsSeam, KindAndLengthOfAnOpenFile) {
  TempDir dir;
  const struct {
    const char* name;
    std::size_t length;
  } files[] = {{"empty", 0}, {"one", 1}, {"more", 70000}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.Join(f.name);
    ASSERT_TRUE(archive_writer::WriteFile(path, DistinctBytes(7, f.length)));
    platform::Stream* stream = platform::OpenBytesForReading(path.c_str());
    ASSERT_NE(stream, nullptr);
    std::uint64_t length = 12345;
    EXPECT_EQ(platform::KindOfOpenFile(stream, &length),
              platform::FileKind::Regular);
    EXPECT_EQ(length, f.length);
    EXPECT_TRUE(platform::CloseStream(stream));
  }
#ifdef _WIN32
  const char* device = "NUL";
#else
  const char* device = "/dev/null";
#endif
  platform::Stream* stream = platform::OpenBytesForReading(device);
  ASSERT_NE(stream, nullptr);
  std::uint64_t length = 12345;
  EXPECT_EQ(platform::KindOfOpenFile(stream, &length), platform::FileKind::Other);
  EXPECT_EQ(length, 12345u);
  EXPECT_TRUE(platform::CloseStream(stream));
}

TEST(StreamsSeam, OpeningFailsForMissingFilesAndTellsWhy) {
  TempDir dir;
  const std::string missing = dir.Join("missing");
  int error = 0;
  EXPECT_EQ(platform::OpenBytesForReading(missing.c_str(), &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(platform::OpenTextForReading(missing.c_str(), &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(platform::OpenNativeBytesForReading(missing.c_str(), &error),
            nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(platform::CreateBytesForWriting(dir.Join("no/such").c_str(), &error),
            nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(platform::CreateBytesForWriting(dir.path().c_str(), &error),
            nullptr);
  EXPECT_NE(error, 0);
  // The caller that need not know why passes nothing.
  EXPECT_EQ(platform::OpenBytesForReading(missing.c_str()), nullptr);
  EXPECT_FALSE(PathExists(dir.Join("no")));
  for (const int code : {0, ENOENT, EACCES, ENOSPC, 99999, -1}) {
    SCOPED_TRACE(code);
    const char* text = platform::ErrorText(code);
    ASSERT_NE(text, nullptr);
    if (code == ENOENT || code == ENOSPC) {
      EXPECT_NE(std::string(text), "");
    }
  }
}

}  // namespace
