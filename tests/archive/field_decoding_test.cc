// SPDX-License-Identifier: MIT
#include "archive/field_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "archive_writer.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

namespace {

struct FieldCase {
  std::string bytes;  // as they stand in the archive
  std::uint32_t value;
};

class FieldFile {
 public:
  explicit FieldFile(const std::string& bytes) {
    archive_writer::WriteFile(dir_.Join("fields"), bytes);
    stream_ = platform::OpenBytesForReading(dir_.Join("fields").c_str());
  }
  ~FieldFile() {
    if (stream_ != nullptr) platform::CloseStream(stream_);
  }
  platform::Stream* stream() const { return stream_; }

 private:
  TempDir dir_;
  platform::Stream* stream_ = nullptr;
};

TEST(ReadIndexField, ReadsLittleEndianOverTheWholeUnsignedRange) {
  const FieldCase cases[] = {
      {std::string("\x01\x00\x00\x00", 4), 1u},
      {std::string("\x00\x01\x00\x00", 4), 1u << 8},
      {std::string("\x00\x00\x01\x00", 4), 1u << 16},
      {std::string("\x00\x00\x00\x01", 4), 1u << 24},
      {std::string("\x04\x03\x02\x01", 4), 0x01020304u},
      {std::string("\x05\x00\x07\x00", 4), 7u * 65536u + 5u},
      {std::string("\x00\x00\x00\x10", 4), 1u << 28},
      {std::string("\x00\x00\x00\x80", 4), 1u << 31},
      {std::string("\xff\xff\xff\xff", 4), 0xFFFFFFFFu},
      {std::string("\x00\x00\x00\x00", 4), 0u},
      {std::string("\xa5\x5a\xc3\x3c", 4), 0x3CC35AA5u},
  };
  for (const FieldCase& c : cases) {
    FieldFile file(c.bytes);
    ASSERT_NE(file.stream(), nullptr);
    EXPECT_EQ(format::ReadIndexField(file.stream(), 4), c.value);
    EXPECT_EQ(platform::CurrentPosition(file.stream()), 4u);
  }
}

TEST(ReadIndexField, NarrowerWidthsReadOnlyTheirBytes) {
  FieldFile file(std::string("\x03\x02\x01\xff\xff\xff\x07", 7));
  EXPECT_EQ(format::ReadIndexField(file.stream(), 3), 0x010203u);
  EXPECT_EQ(format::ReadIndexField(file.stream(), 3), 0xFFFFFFu);
  EXPECT_EQ(format::ReadIndexField(file.stream(), 1), 7u);
}

TEST(ReadIndexField, ConsecutiveFieldsStartRightAfterEachOther) {
  FieldFile file(std::string("\xff\xff\xff\xff\x02\x00\x00\x00", 8));
  EXPECT_EQ(format::ReadIndexField(file.stream(), 4), 0xFFFFFFFFu);
  EXPECT_EQ(format::ReadIndexField(file.stream(), 4), 2u);
}

TEST(ReadIndexField, FieldCutShortByTheEndOfFileKeepsItsLowBytes) {
  // A wide field right before it must leave nothing behind in the buffers.
  FieldFile file(std::string("\xff\xff\xff\xff\x05", 5));
  EXPECT_EQ(format::ReadIndexField(file.stream(), 4), 0xFFFFFFFFu);
  EXPECT_EQ(format::ReadIndexField(file.stream(), 4), 5u);
  EXPECT_EQ(platform::CurrentPosition(file.stream()), 5u);
  EXPECT_EQ(format::ReadIndexField(file.stream(), 4), 0u);
  EXPECT_EQ(platform::CurrentPosition(file.stream()), 5u);
}

TEST(DecodeFieldValue, ReadsMostSignificantByteFirst) {
  const struct {
    std::string bytes;
    std::uint32_t value;
  } cases[] = {
      {"", 0u},
      {"\xff", 255u},
      {"\x80", 128u},
      {"\x01\x2f", 303u},
      {"\x01\x02\x03", 0x010203u},
      {std::string("\x80\x00\x00\x00", 4), 1u << 31},
      {"\xff\xff\xff\xff", 0xFFFFFFFFu},
      {"\xde\xad\xbe\xef", 0xDEADBEEFu},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(format::DecodeFieldValue(bytes, static_cast<int>(c.bytes.size())),
              c.value)
        << "bytes of length " << c.bytes.size();
  }
}

}  // namespace
