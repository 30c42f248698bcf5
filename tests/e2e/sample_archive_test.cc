// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

// The shipped sample must be exactly what the project's generator makes, so
// it can always be rebuilt from source.
TEST(SampleArchive, IsWhatTheGeneratorMakes) {
  TempDir dir;
  const std::string made = dir.Join("sample.arc");
  const RunResult run = RunWithInput(MAKE_SAMPLE_ARCHIVE, dir.path(), "", {made});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string shipped = ReadWholeFile(SAMPLE_ARCHIVE);
  ASSERT_FALSE(shipped.empty());
  EXPECT_TRUE(ReadWholeFile(made) == shipped)
      << "examples/sample.arc differs from make_sample_archive's output";
}

}  // namespace
