// SPDX-License-Identifier: MIT
// What the packer tells, heard by a recording sink: its refusals with
// their kinds and the system's error, its notes, and each entry written in
// the archive's order, with no line of its own anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_run.h"
#include "pack_tree.h"
#include "platform/native_names.h"
#include "support/fake_platform.h"
#include "support/recording_events.h"
#include "support/temp_dir.h"

namespace {

class PackEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(MakeDir(Root()));
  }
  std::string Root() const { return dir_.Join("tree"); }
  std::string Target() const { return dir_.Join("out.arc"); }

  bool Pack(RecordingEvents* events) {
    pack::PackOptions options;
    options.events = events;
    return PackDirectory(Root().c_str(), Target().c_str(), options);
  }

  TempDir dir_;
};

TEST_F(PackEventsTest, EachEntryWrittenIsToldInTheArchivesOrder) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"b/two.bin", "22"}, {"one.bin", "1"}}));
  ASSERT_TRUE(MakeDir(Root() + "/empty"));
  RecordingEvents events;
  ASSERT_TRUE(Pack(&events));
  const std::vector<std::string> expected = {
      "note empty left out: an empty directory, and the archive holds files "
      "only",
      "written one.bin one.bin 1",
      std::string("written b\\two.bin b") + platform::NativeSeparator() +
          "two.bin 2",
      "done 2 3",
  };
  EXPECT_EQ(events.lines, expected);
  EXPECT_EQ(events.startEntries, 2);
  EXPECT_EQ(events.startBytes, 3u);
  EXPECT_EQ(events.reached, 2);
  EXPECT_EQ(events.bytes, 3u);
  // The sink is the only one told: nothing went to the console.
  EXPECT_EQ(fake::ConsoleOutput(), "");
}

TEST_F(PackEventsTest, RefusalsCarryTheirKindAndNothingIsWritten) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"a.txt", "a"}, {"ab", "b"}}));
  RecordingEvents events;
  EXPECT_FALSE(Pack(&events));
  EXPECT_EQ(events.lines,
            std::vector<std::string>{"failure ab name-too-short"});
  EXPECT_EQ(events.startEntries, -1) << "no archive was begun";
  EXPECT_FALSE(PathExists(Target()));
}

TEST_F(PackEventsTest, ATargetThatCannotBeMadeGivesTheSystemsError) {
  ASSERT_TRUE(pack_tree::Write(Root(), {{"a.txt", "a"}}));
  RecordingEvents events;
  pack::PackOptions options;
  options.events = &events;
  const std::string target = dir_.Join("missing/out.arc");
  EXPECT_FALSE(PackDirectory(Root().c_str(), target.c_str(), options));
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_EQ(events.lines[0].rfind("failure " + target + " ", 0), 0u)
      << events.lines[0];
  EXPECT_NE(events.lines[0].find(" error"), std::string::npos)
      << events.lines[0];
}

}  // namespace
