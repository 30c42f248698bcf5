// SPDX-License-Identifier: MIT
// MoveBytes by each way a back end has of moving bytes, forced one after
// another: whichever the file system picks, the file gets the input's
// bytes and nothing else.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "archive_writer.h"
#include "platform/streams.h"
#include "support/distinct_bytes.h"
#include "support/temp_dir.h"

namespace {

using platform::CopyMethod;

const struct {
  CopyMethod method;
  const char* name;
} Methods[] = {
    {CopyMethod::Chosen, "chosen"},
    {CopyMethod::Buffer, "buffer"},
    {CopyMethod::Window, "window"},
    {CopyMethod::Kernel, "kernel"},
    {CopyMethod::Pipe, "pipe"},
};

// Puts the pick by file system back whatever a test forced.
struct Forced {
  explicit Forced(CopyMethod method) : had(platform::ForceCopyMethod(method)) {}
  ~Forced() { platform::ForceCopyMethod(CopyMethod::Chosen); }
  bool had;
};

constexpr std::uint64_t MiB = 1024 * 1024;
// Longer than two windows of 1 MiB, and no multiple of the page size.
constexpr std::uint64_t InputLength = 2 * MiB + 12345;

std::string Slice(const std::string& file, std::uint64_t at, std::uint64_t count) {
  if (at >= file.size()) return std::string();
  return file.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
}

// In this order: each may find the window its predecessor left, or not.
const platform::ByteRange Ranges[] = {
    {1, 4095},            // an odd offset, ending on a page's edge
    {4097, 3},            // inside the window the one before left
    {0, 0},               // nothing
    {4095, 2},            // across a page's edge
    {12345, MiB},         // across the edge of a window from an odd offset
    {100, 50},            // back before the window
    {MiB - 1, MiB + 2},   // from one window's last byte past the next one
    {InputLength - 10, 10},
    {InputLength - 3, 100},  // the input is shorter than the range
    {InputLength, 5},        // wholly past its end
    {InputLength + 4096, 0},
    {0, InputLength},
};

TEST(MoveBytesSeam, EveryWayMovesTheRangesTheInputHolds) {
  TempDir dir;
  const std::string inputPath = dir.Join("input.bin");
  const std::string input = DistinctBytes(11, InputLength);
  ASSERT_TRUE(archive_writer::WriteFile(inputPath, input));
  for (const auto& m : Methods) {
    for (const int streams : {1, 8}) {
      SCOPED_TRACE(std::string(m.name) + ", streams " + std::to_string(streams));
      const Forced forced(m.method);
      if (!forced.had) continue;  // not a way of this back end
      const std::string outputPath =
          dir.Join(std::string(m.name) + std::to_string(streams));
      platform::Stream* output =
          platform::CreateBytesForWriting(outputPath.c_str());
      ASSERT_NE(output, nullptr);
      platform::Stream* from = platform::OpenBytesForReading(inputPath.c_str());
      ASSERT_NE(from, nullptr);
      // An odd size, so that buffer-sized steps fall on no page's edge.
      std::vector<char> scratch(200001, '\x7f');
      std::string expected;
      for (const auto& range : Ranges) {
        SCOPED_TRACE("range at " + std::to_string(range.offset));
        const std::string there = Slice(input, range.offset, range.length);
        const platform::Moved moved = platform::MoveBytes(
            from, range, output, {scratch.data(), scratch.size(), streams});
        EXPECT_EQ(moved.bytes, there.size());
        EXPECT_EQ(moved.ended, there.size() < range.length);
        EXPECT_EQ(moved.readError, 0);
        EXPECT_EQ(moved.writeError, 0);
        expected += there;
        EXPECT_EQ(platform::CurrentPosition(output), expected.size());
      }
      EXPECT_TRUE(platform::CloseStream(from));
      EXPECT_TRUE(platform::CloseStream(output));
      EXPECT_TRUE(ReadWholeFile(outputPath) == expected);
    }
  }
}

// Writers side by side move long ranges from one input into their own
// outputs at once, each into one output and then the next: whatever a back
// end keeps for a move in flight (on a disk, a pipe), each output gets its
// own ranges' bytes and no other's, nor any of the one before it.
TEST(MoveBytesSeam, OutputsFilledAtOnceGetOnlyTheirOwnRanges) {
  TempDir dir;
  const std::string inputPath = dir.Join("input.bin");
  const std::string input = DistinctBytes(12, InputLength);
  ASSERT_TRUE(archive_writer::WriteFile(inputPath, input));
  platform::Stream* from = platform::OpenBytesForReading(inputPath.c_str());
  ASSERT_NE(from, nullptr);
  constexpr int Writers = 4;
  constexpr int Outputs = 2;  // a writer's, one after the other
  constexpr std::uint64_t Step = 100003;  // past any short-range way
  constexpr int Rounds = 10;              // an output's
  std::string expected[Writers][Outputs];
  std::uint64_t moved[Writers][Outputs] = {};
  std::vector<std::thread> writers;
  for (int i = 0; i < Writers; ++i) {
    writers.emplace_back([&, i] {
      std::vector<char> scratch(65536);
      for (int o = 0; o < Outputs; ++o) {
        platform::Stream* output = platform::CreateBytesForWriting(
            dir.Join("out" + std::to_string(i) + "-" + std::to_string(o))
                .c_str());
        if (output == nullptr) return;
        for (int round = 0; round < Rounds; ++round) {
          // Each round another stretch of the input, so that all of them
          // read all of it, at different places at once.
          const std::uint64_t at =
              (((o * Rounds + round) * Writers + i) * Step) %
              (InputLength - Step);
          moved[i][o] +=
              platform::MoveBytes(from, {at, Step}, output,
                                  {scratch.data(), scratch.size(), Writers})
                  .bytes;
          expected[i][o] += Slice(input, at, Step);
        }
        platform::CloseStream(output);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_TRUE(platform::CloseStream(from));
  for (int i = 0; i < Writers; ++i) {
    for (int o = 0; o < Outputs; ++o) {
      EXPECT_EQ(moved[i][o], Rounds * Step) << i << "-" << o;
      EXPECT_TRUE(ReadWholeFile(dir.Join("out" + std::to_string(i) + "-" +
                                         std::to_string(o))) ==
                  expected[i][o])
          << i << "-" << o;
    }
  }
}

// The input cut between two moves, inside what the first one read: only
// the bytes it still holds arrive, never the zeros that end a page.
TEST(MoveBytesSeam, AnInputCutBetweenMovesGivesOnlyWhatItStillHolds) {
#ifdef _WIN32
  // SetFileLength's handle shares nothing, and the stream holds the file.
  GTEST_SKIP() << "no cut of a file a stream holds open";
#endif
  for (const auto& m : Methods) {
    SCOPED_TRACE(m.name);
    const Forced forced(m.method);
    if (!forced.had) continue;
    TempDir dir;
    const std::string inputPath = dir.Join("input.bin");
    const std::string input = DistinctBytes(12, 3 * 4096);
    ASSERT_TRUE(archive_writer::WriteFile(inputPath, input));
    const std::string outputPath = dir.Join("out.bin");
    platform::Stream* output = platform::CreateBytesForWriting(outputPath.c_str());
    ASSERT_NE(output, nullptr);
    platform::Stream* from = platform::OpenBytesForReading(inputPath.c_str());
    ASSERT_NE(from, nullptr);
    std::vector<char> scratch(4096);
    const platform::Scratch lent{scratch.data(), scratch.size(), 1};
    platform::Moved moved = platform::MoveBytes(from, {0, 100}, output, lent);
    EXPECT_EQ(moved.bytes, 100u);
    ASSERT_TRUE(SetFileLength(inputPath, 5000));
    moved = platform::MoveBytes(from, {4000, 3000}, output, lent);
    EXPECT_EQ(moved.bytes, 1000u);
    EXPECT_TRUE(moved.ended);
    EXPECT_EQ(moved.readError, 0);
    EXPECT_EQ(moved.writeError, 0);
    moved = platform::MoveBytes(from, {6000, 10}, output, lent);
    EXPECT_EQ(moved.bytes, 0u);
    EXPECT_TRUE(moved.ended);
    EXPECT_TRUE(platform::CloseStream(from));
    EXPECT_EQ(platform::CurrentPosition(output), 1100u);
    EXPECT_TRUE(platform::CloseStream(output));
    EXPECT_TRUE(ReadWholeFile(outputPath) ==
                input.substr(0, 100) + input.substr(4000, 1000));
  }
}

#ifndef _WIN32
// A full device: the write's error, with none of the bytes counted.
TEST(MoveBytesSeam, AWriteThatFailsIsToldAsTheWritesError) {
  TempDir dir;
  const std::string inputPath = dir.Join("input.bin");
  ASSERT_TRUE(archive_writer::WriteFile(inputPath, DistinctBytes(13, 300000)));
  for (const auto& m : Methods) {
    SCOPED_TRACE(m.name);
    const Forced forced(m.method);
    if (!forced.had) continue;
    platform::Stream* full = platform::CreateBytesForWriting("/dev/full");
    ASSERT_NE(full, nullptr);
    platform::Stream* from = platform::OpenBytesForReading(inputPath.c_str());
    ASSERT_NE(from, nullptr);
    std::vector<char> scratch(65536);
    const platform::Moved moved = platform::MoveBytes(
        from, {7, 250000}, full, {scratch.data(), scratch.size(), 1});
    EXPECT_EQ(moved.bytes, 0u);
    EXPECT_FALSE(moved.ended);
    EXPECT_EQ(moved.readError, 0);
    EXPECT_EQ(moved.writeError, ENOSPC);
    EXPECT_TRUE(platform::CloseStream(from));
    platform::CloseStream(full);
  }
}

// A file-size limit inside the range: each way writes up to it, counts
// only what the file took, and tells the write's error, not a read's.
TEST(MoveBytesSeam, AWriteCutShortCountsWhatTheFileTook) {
  TempDir dir;
  const std::string inputPath = dir.Join("input.bin");
  const std::string input = DistinctBytes(14, 3 * MiB);
  ASSERT_TRUE(archive_writer::WriteFile(inputPath, input));
  constexpr std::uint64_t Limit = MiB + 4096 + 123;
  for (const auto& m : Methods) {
    SCOPED_TRACE(m.name);
    const Forced forced(m.method);
    if (!forced.had) continue;
    const std::string outputPath = dir.Join(std::string("cut-") + m.name);
    platform::Stream* output = platform::CreateBytesForWriting(outputPath.c_str());
    ASSERT_NE(output, nullptr);
    platform::Stream* from = platform::OpenBytesForReading(inputPath.c_str());
    ASSERT_NE(from, nullptr);
    std::vector<char> scratch(200000);
    rlimit had{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &had), 0);
    rlimit cut = had;
    cut.rlim_cur = Limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    const platform::Moved moved = platform::MoveBytes(
        from, {5, 2 * MiB}, output, {scratch.data(), scratch.size(), 1});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &had), 0);
    EXPECT_EQ(moved.bytes, Limit);
    EXPECT_FALSE(moved.ended);
    EXPECT_EQ(moved.readError, 0);
    EXPECT_EQ(moved.writeError, EFBIG);
    EXPECT_EQ(platform::CurrentPosition(output), Limit);
    EXPECT_TRUE(platform::CloseStream(from));
    EXPECT_TRUE(platform::CloseStream(output));
    EXPECT_TRUE(ReadWholeFile(outputPath) == input.substr(5, Limit));
  }
}
#endif

TEST(MoveBytesSeam, TheChoiceIsAWayOfThisBackEnd) {
  TempDir dir;
  const std::string outputPath = dir.Join("out.bin");
  platform::Stream* output = platform::CreateBytesForWriting(outputPath.c_str());
  ASSERT_NE(output, nullptr);
  for (const int streams : {1, 8}) {
    const CopyMethod chosen = platform::CopyMethodFor(output, streams);
    EXPECT_NE(chosen, CopyMethod::Chosen);
    const Forced forced(chosen);
    EXPECT_TRUE(forced.had);
  }
  const Forced window(CopyMethod::Window);
  if (window.had) {
    EXPECT_EQ(platform::CopyMethodFor(output, 1), CopyMethod::Window);
  }
  EXPECT_TRUE(platform::CloseStream(output));
}

}  // namespace
