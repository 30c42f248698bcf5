// SPDX-License-Identifier: MIT
// arcunpack's progress lines through a pipe or a file may wait in a buffer,
// but never behind a later line: a log of both outputs in one file reads
// in the order things happened.
#include <gtest/gtest.h>

#include <string>

#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using expected::CountLine;
using expected::NotExtracted;
using expected::Progress;
using expected::Prompts;

TEST(CombinedLog, ProgressLinesComeBeforeTheLinesAfterThem) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      archive_writer::BuildArchive({{"first.bin", "1"},
                                    {"blocked\\x.bin", "2"},
                                    {"last.bin", "3"}})));
  ASSERT_TRUE(MakeDir(dir.Join("out")));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("out/blocked"), "a file"));
  const RunResult run = RunWithInput(
      "/bin/sh", dir.path(), "a.arc\nout\n0\n",
      {"-c", std::string(ARCUNPACK_BINARY) + " >log 2>&1; echo $? >status"});
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadWholeFile(dir.Join("status")), "1\n");
  EXPECT_EQ(ReadWholeFile(dir.Join("log")),
            Prompts + CountLine("3") + Progress("   1/   3", "out\\first.bin") +
                Progress("   2/   3", "out\\blocked\\x.bin") +
                "arcunpack: out\\blocked\\: cannot make the directory: Not a "
                "directory\n" +
                NotExtracted("out\\blocked\\x.bin",
                             "its directory was not made: out\\blocked\\") +
                Progress("   3/   3", "out\\last.bin") +
                "[Error] Entries Not Extracted: 1\n");
}

}  // namespace
