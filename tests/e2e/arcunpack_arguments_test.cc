// SPDX-License-Identifier: MIT
// arcunpack's command line: --help and --version say what it asks and
// where the non-interactive way is; any other argument gets one line on
// standard error, and the dialogue runs as it would without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

TEST(ArcunpackArguments, HelpAndVersionShowTheUsageAndAskNothing) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    // Answers that would unpack something, were they read.
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), "none.arc\nout\n0\n",
                     {option});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    const std::size_t usage = run.out.find("usage: arcunpack\n");
    ASSERT_NE(usage, std::string::npos) << run.out;
    // --version: the version and the licence lines first.
    const std::size_t second = run.out.find('\n') + 1;
    EXPECT_EQ(usage, option == std::string("--help")
                         ? 0u
                         : run.out.find('\n', second) + 1);
    for (const char* part : {"LoadFile--->", "SavePath--->",
                             "arcpack -x ARCHIVE DIR", "standard input"}) {
      EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(ListTree(dir.path()), "");
  }
  const RunResult version =
      RunWithInput(ARCUNPACK_BINARY, dir.path(), "", {"--version"});
  EXPECT_EQ(version.out.find("arcunpack 1.0.0\nCopyright (c) 2026 the arcunpack "
                             "authors; MIT License, no warranty.\n"),
            0u);
}

// The dialogue's bytes stay those of a run without arguments.
TEST(ArcunpackArguments, OtherArgumentsAreToldAndTheDialogueRunsAsBefore) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      archive_writer::BuildArchive({{"a\\one.txt", "1"}})));
  const std::string answers = "game.arc\nout\n0\n";
  const RunResult plain = RunWithInput(ARCUNPACK_BINARY, dir.path(), answers);
  ASSERT_EQ(plain.exitStatus, 1) << plain.err;
  ASSERT_EQ(plain.err, "");
  ASSERT_EQ(ReadWholeFile(dir.Join("out/a/one.txt")), "1");
  const std::vector<std::vector<std::string>> argumentLists = {
      {"game.arc"}, {"-x", "game.arc", "out"}, {"--helpme"}};
  for (const std::vector<std::string>& arguments : argumentLists) {
    SCOPED_TRACE(arguments[0]);
    const RunResult run =
        RunWithInput(ARCUNPACK_BINARY, dir.path(), answers, arguments);
    EXPECT_EQ(run.exitStatus, plain.exitStatus);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err,
              "arcunpack: takes no arguments; it reads its answers from "
              "standard input (arcpack -x unpacks without questions)\n");
  }
}

}  // namespace
