// SPDX-License-Identifier: MIT
// The Win32 streams and code page, as the system (or wine) answers them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/streams.h"
#include "support/temp_dir.h"

namespace {

// The lead bytes come from the system's ANSI code page, which must be 932
// for the tool's names: a run under another code page would cut them.
TEST(Win32CodePage, LeadBytesAreThoseOfCodePage932) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool lead = (byte >= 0x81 && byte <= 0x9F) ||
                      (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(platform::IsLeadByte(static_cast<unsigned char>(byte)), lead)
        << "byte " << byte;
  }
}

// Positions past 2 GiB and past 4 GiB, where a 32-bit long or a 32-bit
// offset would wrap; the file is sparse, so it costs no space to speak of.
TEST(Win32Streams, PositionsBeyondFourGibibytes) {
  TempDir dir;
  const std::string path = dir.Join("big.bin");
  const std::uint64_t positions[] = {(std::uint64_t{1} << 31) + 5,
                                     (std::uint64_t{1} << 32) + 7};
  platform::Stream* out = platform::CreateBytesForWriting(path.c_str());
  ASSERT_NE(out, nullptr);
  for (const std::uint64_t position : positions) {
    ASSERT_TRUE(platform::SeekTo(out, position));
    const char mark = static_cast<char>(position & 0x7F);
    ASSERT_EQ(platform::WriteBytes(out, &mark, 1), 1u);
    EXPECT_EQ(platform::CurrentPosition(out), position + 1);
  }
  ASSERT_TRUE(platform::CloseStream(out));

  platform::Stream* in = platform::OpenBytesForReading(path.c_str());
  ASSERT_NE(in, nullptr);
  for (const std::uint64_t position : positions) {
    ASSERT_TRUE(platform::SeekTo(in, position));
    EXPECT_EQ(platform::ReadByte(in), static_cast<int>(position & 0x7F));
    EXPECT_EQ(platform::CurrentPosition(in), position + 1);
  }
  EXPECT_TRUE(platform::SeekTo(in, 0));
  EXPECT_EQ(platform::ReadByte(in), 0);
  EXPECT_FALSE(platform::SeekTo(in, UINT64_MAX));
  platform::CloseStream(in);
}

}  // namespace
