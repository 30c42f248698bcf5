// SPDX-License-Identifier: MIT
// What platform/native_files.h promises of its failures, on whichever back end this
// is built for: the system's reason comes with the call that failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

namespace {

void WriteFile(const std::string& path, const char* text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(text, file);
  ASSERT_EQ(std::fclose(file), 0);
}

std::string Native(const TempDir& dir, const char* relative) {
  std::string path = dir.Join(relative);
  for (char& byte : path) {
    if (byte == '/' || byte == '\\') byte = platform::NativeSeparator();
  }
  return path;
}

TEST(NativeFilesSeam, MakingATreeThroughAFileGivesTheReasonThatStays) {
  TempDir dir;
  WriteFile(dir.Join("file"), "x");
  int error = 0;
  EXPECT_FALSE(platform::MakeNativeDirectoryTree(
      Native(dir, "file/below").c_str(), &error));
  ASSERT_NE(error, 0);
  const std::string reason = platform::ErrorText(error);
  // Another failure afterwards changes nothing of what was given.
  int other = 0;
  EXPECT_EQ(platform::OpenBytesForReading(dir.Join("missing").c_str(), &other),
            nullptr);
  EXPECT_EQ(other, ENOENT);
  EXPECT_EQ(platform::ErrorText(error), reason);
  EXPECT_NE(reason, platform::ErrorText(other));
#ifdef _WIN32
  // The system's own words, without the line end and the full stop.
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '.');
#else
  EXPECT_EQ(error, ENOTDIR);
#endif
}

TEST(NativeFilesSeam, MakingATreeAtAFileFailsAndOneThatIsThereDoesNot) {
  TempDir dir;
  WriteFile(dir.Join("file"), "x");
  int error = 0;
  EXPECT_FALSE(
      platform::MakeNativeDirectoryTree(Native(dir, "file").c_str(), &error));
  EXPECT_NE(error, 0);
  error = 0;
  EXPECT_TRUE(
      platform::MakeNativeDirectoryTree(Native(dir, "a/b/c").c_str(), &error));
  EXPECT_TRUE(IsDirectory(dir.Join("a/b/c")));
  EXPECT_TRUE(
      platform::MakeNativeDirectoryTree(Native(dir, "a/b").c_str(), &error));
  EXPECT_EQ(error, 0);
}

}  // namespace
