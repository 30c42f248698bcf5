// SPDX-License-Identifier: MIT
// The rule for writing below a save root, with openat2 and with the walk
// that stands in for it on older kernels: the same answers either way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <string>

#include "platform/streams.h"
#include "platform/save_root.h"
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
    // A FIFO without a reader blocks a plain open forever; a socket and a
    // device take no plain file's bytes.
    ASSERT_EQ(mkfifo(dir_.Join("root/sub/fifo").c_str(), 0666), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir_.Join("root/sub/socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address),
              0);
    close(sock);
    haveDevice_ = mknod(dir_.Join("root/sub/null").c_str(), S_IFCHR | 0666,
                        makedev(1, 3)) == 0;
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
    platform::SaveReport failure;
    platform::OutputFile* file = platform::CreateFileBelow(
        root_, relative, nullptr, platform::Existing::Replace, &failure);
    if (file == nullptr) return failure.fault;
    platform::WriteBytes(platform::OutputStream(file), "new", 3);
    int error = 0;
    EXPECT_TRUE(platform::CloseOutputStream(file, &error));
    platform::KeepOutputFile(file);
    return failure.fault;
  }

  TempDir dir_;
  platform::SaveRoot* root_ = nullptr;
  bool haveDevice_ = false;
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
      {"sub/fifo", SaveFault::None, "root/sub/fifo"},
      {"sub/socket", SaveFault::None, "root/sub/socket"},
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
  if (haveDevice_) {
    EXPECT_EQ(Create("sub/null"), SaveFault::None);
    struct stat info;
    ASSERT_EQ(lstat(dir_.Join("root/sub/null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadWholeFile(dir_.Join("root/sub/null")), "new");
  }
}

// A removal goes to the directory the file was made in, by its name there,
// never through a path a neighbour may have turned into a link meanwhile.
TEST_P(SaveRootTest, DiscardRemovesFromTheParentItWasMadeIn) {
  platform::SaveReport failure;
  platform::OutputFile* file = platform::CreateFileBelow(
      root_, "sub/cut", nullptr, platform::Existing::Replace, &failure);
  ASSERT_NE(file, nullptr);
  Write("elsewhere/cut", "victim");
  ASSERT_EQ(rename(dir_.Join("root/sub").c_str(), dir_.Join("root/moved").c_str()),
            0);
  ASSERT_EQ(symlink("../elsewhere", dir_.Join("root/sub").c_str()), 0);
  platform::DiscardOutputFile(file);
  EXPECT_EQ(ReadWholeFile(dir_.Join("elsewhere/cut")), "victim");
  EXPECT_FALSE(PathExists(dir_.Join("root/moved/cut")));

  // A name that holds another file by now is that file's, and stays.
  file = platform::CreateFileBelow(root_, "moved/again", nullptr,
                                   platform::Existing::Replace, &failure);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(unlink(dir_.Join("root/moved/again").c_str()), 0);
  Write("root/moved/again", "someone else's");
  platform::DiscardOutputFile(file);
  EXPECT_EQ(ReadWholeFile(dir_.Join("root/moved/again")), "someone else's");
}

TEST_P(SaveRootTest, AFileBelowADirectoryNotMadeNamesThatDirectoryOnce) {
  Write("root/blocker", "a file where a directory should go");
  int error = 0;
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "blocker", &error),
            platform::SaveFault::NotCreated);
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "blocker/deeper", &error),
            platform::SaveFault::NotCreated);
  for (const char* relative : {"blocker/a.txt", "blocker/deeper/b.txt"}) {
    SCOPED_TRACE(relative);
    EXPECT_EQ(Create(relative), platform::SaveFault::DirectoryNotMade);
  }
  bool first = false;
  const char* level =
      platform::UnmadeDirectoryAbove(root_, "blocker/a.txt", &error, &first);
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level, "blocker");
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_TRUE(first);
  level = platform::UnmadeDirectoryAbove(root_, "blocker/deeper/b.txt", &error,
                                         &first);
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level, "blocker");
  EXPECT_FALSE(first);
  EXPECT_EQ(platform::UnmadeDirectoryAbove(root_, "blockers/c.txt", &error,
                                           &first),
            nullptr);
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

// A name that ends in a separator names a directory: no file is made at
// the name before it, as open(2) would make none.
TEST_P(SaveRootTest, ANameEndingInASeparatorMakesNoFile) {
  for (const char* relative : {"sub/ends/", "sub/ends//", "top/"}) {
    SCOPED_TRACE(relative);
    platform::SaveReport failure;
    EXPECT_EQ(platform::CreateFileBelow(root_, relative, nullptr,
                                        platform::Existing::Replace, &failure),
              nullptr);
    EXPECT_EQ(failure.fault, platform::SaveFault::NotCreated);
    EXPECT_EQ(failure.error, EISDIR);
  }
  EXPECT_FALSE(PathExists(dir_.Join("root/sub/ends")));
  EXPECT_FALSE(PathExists(dir_.Join("root/top")));
  EXPECT_EQ(Create("sub/own/"), platform::SaveFault::NotCreated);
  EXPECT_EQ(ReadWholeFile(dir_.Join("root/sub/own")), "own bytes");
}

int OpenDescriptors() {
  int count = 0;
  for (int fd = 0; fd < 4096; ++fd) count += fcntl(fd, F_GETFD) != -1;
  return count;
}

// A tree deeper than the descriptors a process may hold is made and
// written through a few of them; a level that someone turns into a link
// after the root walked it is not gone through.
TEST_P(SaveRootTest, DeepTreesTakeFewDescriptorsAndNoLinks) {
  std::string deep;
  for (int level = 0; level < 1500; ++level) deep += "d/";
  const int before = OpenDescriptors();
  int error = 0;
  ASSERT_EQ(platform::MakeParentsBelow(root_, (deep + "f").c_str(), &error),
            platform::SaveFault::None)
      << error;
  EXPECT_EQ(Create((deep + "f").c_str()), platform::SaveFault::None);
  EXPECT_EQ(Create((deep + "d/g").c_str()), platform::SaveFault::NotCreated);
  ASSERT_EQ(platform::MakeParentsBelow(root_, (deep + "e/g").c_str(), &error),
            platform::SaveFault::None);
  EXPECT_EQ(Create((deep + "e/g").c_str()), platform::SaveFault::None);
  EXPECT_LT(OpenDescriptors() - before, 40);

  ASSERT_EQ(rename(dir_.Join("root/d/d").c_str(), dir_.Join("root/moved").c_str()),
            0);
  ASSERT_EQ(symlink("../../elsewhere", dir_.Join("root/d/d").c_str()), 0);
  // The directory kept open is the one moved: what goes there stays below
  // the root.
  EXPECT_EQ(Create((deep + "e/again").c_str()), platform::SaveFault::None);
  EXPECT_EQ(platform::MakeParentsBelow(root_, "d/d/d/new", &error),
            platform::SaveFault::LinkInPath);
  EXPECT_EQ(Create("d/d/x"), platform::SaveFault::LinkInPath);
  EXPECT_EQ(Create((deep + "h").c_str()), platform::SaveFault::LinkInPath);
  EXPECT_EQ(ListTree(dir_.Join("elsewhere")), "target\n");
}

// Files dealt out over more directories than a root holds open: each goes
// to its own, and a directory held is the one walked to, whatever its name
// leads to since; one no longer held is walked again, and once a walk
// meets a link, nothing held before is trusted.
TEST_P(SaveRootTest, DirectoriesDealtOutInTurnAreHeldAsTheyWere) {
  constexpr int Directories = 70;
  const auto directory = [](int d) {
    char name[16];
    std::snprintf(name, sizeof name, "t/d%02d", d);
    return std::string(name);
  };
  int error = 0;
  for (int round = 0; round < 3; ++round) {
    for (int d = 0; d < Directories; ++d) {
      const std::string file = directory(d) + "/f" + std::to_string(round);
      ASSERT_EQ(platform::MakeParentsBelow(root_, file.c_str(), &error),
                platform::SaveFault::None)
          << file << ": " << error;
      ASSERT_EQ(Create(file.c_str()), platform::SaveFault::None) << file;
    }
  }
  for (int d = 0; d < Directories; ++d) {
    EXPECT_EQ(ListTree(dir_.Join("root/" + directory(d))), "f0\nf1\nf2\n");
  }
  // The last round used d60 recently, d00 first of all.
  for (int d : {0, 60}) {
    const std::string moved = dir_.Join("root/moved" + std::to_string(d));
    ASSERT_EQ(rename(dir_.Join("root/" + directory(d)).c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink("../../elsewhere", dir_.Join("root/" + directory(d)).c_str()),
              0);
  }
  EXPECT_EQ(Create("t/d60/again"), platform::SaveFault::None);
  EXPECT_EQ(ReadWholeFile(dir_.Join("root/moved60/again")), "new");
  EXPECT_EQ(Create("t/d00/again"), platform::SaveFault::LinkInPath);
  EXPECT_EQ(Create("t/d60/third"), platform::SaveFault::LinkInPath);
  EXPECT_EQ(Create("t/d61/third"), platform::SaveFault::None);
  EXPECT_EQ(ListTree(dir_.Join("elsewhere")), "target\n");
}

INSTANTIATE_TEST_SUITE_P(OpenatOrWalk, SaveRootTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Walk" : "Openat2";
                         });

}  // namespace
