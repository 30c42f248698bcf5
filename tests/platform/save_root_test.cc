// The rule for writing below a save root, with openat2 and with the walk
// that stands in for it on older kernels: the same answers either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/streams.h"
#include "platform/save_directory.h"
#include "platform/posix/stream.h"
#include "support/temp_dir.h"

namespace {

class SaveRootTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform::posix::ResolveBeneathByWalk(GetParam());
    ASSERT_EQ(mkdir(dir_.Join("root").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(dir_.Join("root/sub").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(dir_.Join("elsewhere").c_str(), 0777), 0);
    Write("elsewhere/target", "target");
    ASSERT_EQ(symlink("../elsewhere", dir_.Join("root/linkdir").c_str()), 0);
    ASSERT_EQ(symlink("../../elsewhere/target", dir_.Join("root/sub/link").c_str()),
              0);
    Write("root/sub/own", "own bytes");
    ASSERT_EQ(link(dir_.Join("elsewhere/target").c_str(),
                   dir_.Join("root/sub/hard").c_str()),
              0);
    int error = 0;
    root_ = platform::OpenSaveRoot(dir_.Join("root").c_str(), &error);
    ASSERT_NE(root_, nullptr) << error;
  }
  void TearDown() override {
    platform::CloseSaveRoot(root_);
    platform::posix::ResolveBeneathByWalk(false);
  }
  void Write(const std::string& relative, const std::string& bytes) {
    FILE* file = std::fopen(dir_.Join(relative).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  // Creates `relative` and writes "new" into it; the fault, or None.
  platform::SaveFault Create(const char* relative) {
    platform::SaveFault fault = platform::SaveFault::None;
    int error = 0;
    platform::Stream* file =
        platform::CreateFileBelow(root_, relative, nullptr, &fault, &error);
    if (file == nullptr) return fault;
    platform::WriteBytes(file, "new", 3);
    platform::CloseStream(file);
    return fault;
  }

  TempDir dir_;
  platform::SaveRoot* root_ = nullptr;
};

TEST_P(SaveRootTest, FilesAreMadeAnewOrCutButNeverWrittenThroughALink) {
  using platform::SaveFault;
  const struct {
    const char* relative;
    SaveFault fault;
    const char* file;  // what then holds "new", or nullptr
  } cases[] = {
      {"fresh", SaveFault::None, "root/fresh"},
      {"sub//fresh", SaveFault::None, "root/sub/fresh"},
      {"/sub/rooted", SaveFault::None, "root/sub/rooted"},
      {"sub/own", SaveFault::None, "root/sub/own"},
      {"sub/link", SaveFault::None, "root/sub/link"},
      {"sub/hard", SaveFault::None, "root/sub/hard"},
      {"linkdir/through", SaveFault::LinkInPath, nullptr},
      {"linkdir/target", SaveFault::LinkInPath, nullptr},
      {"missing/file", SaveFault::NotCreated, nullptr},
      {"sub", SaveFault::NotCreated, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(Create(c.relative), c.fault);
    if (c.file == nullptr) continue;
    struct stat info;
    ASSERT_EQ(lstat(dir_.Join(c.file).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(ReadWholeFile(dir_.Join(c.file)), "new");
  }
  EXPECT_EQ(ReadWholeFile(dir_.Join("elsewhere/target")), "target");
  EXPECT_EQ(ListTree(dir_.Join("elsewhere")), "target\n");
}

TEST_P(SaveRootTest, DirectoriesAreNotMadeThroughALink) {
  int error = 0;
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "made/", &error),
            platform::SaveFault::None);
  EXPECT_TRUE(IsDirectory(dir_.Join("root/made")));
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "made", &error),
            platform::SaveFault::None);
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "sub/deeper", &error),
            platform::SaveFault::None);
  EXPECT_TRUE(IsDirectory(dir_.Join("root/sub/deeper")));
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "linkdir/inside", &error),
            platform::SaveFault::LinkInPath);
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "none/inside", &error),
            platform::SaveFault::NotCreated);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(ListTree(dir_.Join("elsewhere")), "target\n");
}

INSTANTIATE_TEST_SUITE_P(OpenatOrWalk, SaveRootTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Walk" : "Openat2";
                         });

}  // namespace
