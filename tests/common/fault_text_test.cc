// SPDX-License-Identifier: MIT
// One formatter of a fault and its detail, and the engine's table of
// faults: every kind has words and a word of its own, and takes a detail
// only where its row says so.
#include "common/fault_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "unpack/entry_writer.h"

namespace {

std::string Formatted(const common::FaultText& fault, const char* detail) {
  char out[256];
  return FormatFault(fault, detail, out, sizeof out);
}

TEST(FormatFault, JoinsADetailOnlyWhereTheKindTakesOne) {
  const common::FaultText none{"plain words", common::FaultDetail::None,
                               "plain"};
  const common::FaultText system{"the write failed",
                                 common::FaultDetail::SystemError, "w"};
  const common::FaultText directory{"its directory was not made",
                                    common::FaultDetail::Directory, "d"};
  EXPECT_EQ(Formatted(none, nullptr), "plain words");
  EXPECT_EQ(Formatted(none, "ignored"), "plain words");
  EXPECT_EQ(Formatted(system, nullptr), "the write failed");
  EXPECT_EQ(Formatted(system, "No space left on device"),
            "the write failed: No space left on device");
  EXPECT_EQ(Formatted(directory, "out/cg"), "its directory was not made: out/cg");
  // An empty detail is still one: what the system said, however little.
  EXPECT_EQ(Formatted(system, ""), "the write failed: ");
}

TEST(FormatFault, CutsToTheRoomGiven) {
  const common::FaultText system{"the write failed",
                                 common::FaultDetail::SystemError, "w"};
  char out[10];
  EXPECT_STREQ(FormatFault(system, "No space", out, sizeof out), "the write");
}

TEST(EntryFaultText, EveryKindFormatsWithAndWithoutItsDetail) {
  std::set<std::string> kinds;
  for (int k = static_cast<int>(unpack::EntryFault::LeadsOutside);
       k <= static_cast<int>(unpack::EntryFault::NoBuffer); ++k) {
    const unpack::EntryFault fault = static_cast<unpack::EntryFault>(k);
    const common::FaultText& row = EntryFaultText(fault);
    SCOPED_TRACE(row.kind);
    const std::string text = row.text;
    ASSERT_FALSE(text.empty());
    // No text carries the joint: the formatter puts it.
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), ':');
    EXPECT_TRUE(kinds.insert(row.kind).second) << "a kind twice";
    EXPECT_EQ(Formatted(row, nullptr), text);
    EXPECT_EQ(Formatted(row, "DETAIL"), row.detail == common::FaultDetail::None
                                            ? text
                                            : text + ": DETAIL");
  }
  // Where the system's error or the directory tells why, the row says so.
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::WriteFailed).detail,
            common::FaultDetail::SystemError);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::NotCreated).detail,
            common::FaultDetail::SystemError);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::ArchiveUnreadable).detail,
            common::FaultDetail::SystemError);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::ArchiveNotOpened).detail,
            common::FaultDetail::SystemError);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::DirectoryNotMade).detail,
            common::FaultDetail::Directory);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::LeadsOutside).detail,
            common::FaultDetail::None);
  EXPECT_EQ(EntryFaultText(unpack::EntryFault::Exists).detail,
            common::FaultDetail::None);
}

}  // namespace
