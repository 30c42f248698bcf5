// SPDX-License-Identifier: MIT
// What platform/save_root.h and the moves of platform/replace_target.h promise, on
// every back end: a file below the root is always a new one, what is to
// be kept stays, the archive is never made anew, a directory not made is
// told once, and a move into place replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/replace_target.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Reports failure by its result, not by an assertion, so callers wrap it in ASSERT_TRUE to stop
// the test. Mode "wb" cuts a file already at the path.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first in the condition so that the file is closed even after a short write.
  // Bytes that fail to reach the file only at closing count as a failure too.
  return std::fclose(file) == 0 && written;
}

// Gives the file a second name. Bytes rewritten in place show through both names, while a new file
// put at one of them leaves the other with the old bytes.
bool HardLink(const std::string& existing, const std::string& path) {
#ifdef _WIN32
  // The two systems take the names in opposite order: CreateHardLinkA wants the new name first,
  // link the existing one.
  return CreateHardLinkA(path.c_str(), existing.c_str(), nullptr) != FALSE;
#else
  return link(existing.c_str(), path.c_str()) == 0;
#endif
}

// `relative` with '/' as the native separator.
std::string Native(std::string relative) {
  // Changes the by-value copy, so a caller can still pass its own '/' spelling to dir_.Join
  // afterwards.
  for (char& byte : relative) {
    if (byte == '/') byte = platform::NativeSeparator();
  }
  return relative;
}

// Gives each test a save root opened on a temporary directory of its own. gtest runs TearDown
// before the members are destroyed, so the root is closed while dir_ still exists.
class SaveRootSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    int error = 0;
    root_ = platform::OpenSaveRoot(dir_.path().c_str(), &error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use root_ without
    // checking it again.
    ASSERT_NE(root_, nullptr) << error;
  }
  void TearDown() override { platform::CloseSaveRoot(root_); }

  // Creates `relative` as CreateFileBelow does and writes `bytes` into it.
  platform::SaveReport Create(const std::string& relative,
                              const std::string& bytes,
                              platform::Existing existing,
                              platform::Stream* keep = nullptr) {
    // Returned after success as well, when the tests expect its fault to be None.
    platform::SaveReport failure;
    platform::OutputFile* file = platform::CreateFileBelow(
        root_, Native(relative).c_str(), keep, existing, &failure);
    if (file == nullptr) return failure;
    // ASSERT_EQ cannot be used in a function that returns a value. With EXPECT_EQ a short write is
    // recorded and the file is still closed and kept.
    EXPECT_EQ(platform::WriteAllBytes(platform::OutputStream(file),
                                      bytes.data(), bytes.size())
                  .bytes,
              bytes.size());
    int error = 0;
    EXPECT_TRUE(platform::CloseOutputStream(file, &error)) << error;
    // Comes after the close, so an error that shows only at closing is recorded first. The other
    // way to end an output file is DiscardOutputFile, which leaves nothing at the name.
    platform::KeepOutputFile(file);
    return failure;
  }

  TempDir dir_;
  platform::SaveRoot* root_ = nullptr;
};

// The hard link tells a new file from a rewritten one: had a.bin been cut and written in place,
// other.bin would read "new" as well.
TEST_F(SaveRootSeam, ReplacingMakesANewFileAndLeavesItsOtherNamesAlone) {
  ASSERT_TRUE(WriteFile(dir_.Join("a.bin"), "the old bytes"));
  ASSERT_TRUE(HardLink(dir_.Join("a.bin"), dir_.Join("other.bin")));
  const platform::SaveReport made =
      Create("a.bin", "new", platform::Existing::Replace);
  EXPECT_EQ(made.fault, platform::SaveFault::None) << made.error;
  EXPECT_EQ(ReadWholeFile(dir_.Join("a.bin")), "new");
  EXPECT_EQ(ReadWholeFile(dir_.Join("other.bin")), "the old bytes");
}

TEST_F(SaveRootSeam, KeepingLeavesWhatIsThereAndSaysSo) {
  ASSERT_TRUE(WriteFile(dir_.Join("a.bin"), "kept"));
  const platform::SaveReport kept =
      Create("a.bin", "new", platform::Existing::Keep);
  EXPECT_EQ(kept.fault, platform::SaveFault::Exists);
  EXPECT_EQ(ReadWholeFile(dir_.Join("a.bin")), "kept");
  // Keep refuses only a name that is taken; at a free name it creates the file as Replace would.
  EXPECT_EQ(Create("b.bin", "new", platform::Existing::Keep).fault,
            platform::SaveFault::None);
  EXPECT_EQ(ReadWholeFile(dir_.Join("b.bin")), "new");
}

TEST_F(SaveRootSeam, TheArchiveIsNeverMadeAnew) {
  ASSERT_TRUE(WriteFile(dir_.Join("game.arc"), "the archive"));
  platform::Stream* archive =
      platform::OpenNativeBytesForReading(dir_.Join("game.arc").c_str());
  ASSERT_NE(archive, nullptr);
  // Replace alone would put a new file at this name. Handing over the open archive as `keep` has
  // to turn that into IsArchive before any of its bytes are lost.
  EXPECT_EQ(Create("game.arc", "lost", platform::Existing::Replace, archive)
                .fault,
            platform::SaveFault::IsArchive);
  platform::CloseStream(archive);
  EXPECT_EQ(ReadWholeFile(dir_.Join("game.arc")), "the archive");
}

TEST_F(SaveRootSeam, ADirectoryAtTheNameIsRefused) {
  int error = 0;
  ASSERT_EQ(platform::MakeDirectoryBelow(root_, "d", &error),
            platform::SaveFault::None);
  // Made already: that is no failure either.
  EXPECT_EQ(platform::MakeDirectoryBelow(root_, "d", &error),
            platform::SaveFault::None);
  // Replace holds for files only: a directory at the name makes the creation fail and is still
  // there afterwards.
  EXPECT_EQ(Create("d", "x", platform::Existing::Replace).fault,
            platform::SaveFault::NotCreated);
  EXPECT_TRUE(IsDirectory(dir_.Join("d")));
}

TEST_F(SaveRootSeam, ADirectoryNotMadeIsToldOnceForTheFilesBelowIt) {
  // A plain file stands where the directory is needed, so no parent can be made below it.
  ASSERT_TRUE(WriteFile(dir_.Join("blocked"), "a file"));
  int error = 0;
  EXPECT_EQ(platform::MakeParentsBelow(root_, Native("blocked/x.bin").c_str(),
                                       &error),
            platform::SaveFault::DirectoryNotMade);
  // Parents were asked for x.bin only, yet y.bin must fail with the same fault, which names the
  // directory as the cause and not the file.
  for (const char* name : {"blocked/x.bin", "blocked/y.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Create(name, "x", platform::Existing::Replace).fault,
              platform::SaveFault::DirectoryNotMade);
  }
  bool first = false;
  // The level comes back relative to the root. `first` is true the first time an unmade level is
  // asked about and false from then on: x.bin gives "blocked" and true, y.bin gives "blocked" and
  // false. A caller can so report one directory once, however many files lie below it.
  const char* level = platform::UnmadeDirectoryAbove(
      root_, Native("blocked/x.bin").c_str(), &error, &first);
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level, "blocked");
  EXPECT_NE(error, 0);
  EXPECT_TRUE(first);
  level = platform::UnmadeDirectoryAbove(root_, Native("blocked/y.bin").c_str(),
                                         &error, &first);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(first);
  EXPECT_EQ(ReadWholeFile(dir_.Join("blocked")), "a file");
}

TEST_F(SaveRootSeam, ParentsAreMadeTopDownAndADiscardedFileGoes) {
  int error = 0;
  // Only the parts before the last become directories, here p and then p/q; r.bin has to stay free
  // for the file created next.
  ASSERT_EQ(platform::MakeParentsBelow(root_, Native("p/q/r.bin").c_str(),
                                       &error),
            platform::SaveFault::None)
      << error;
  EXPECT_TRUE(IsDirectory(dir_.Join("p/q")));
  platform::SaveReport failure;
  platform::OutputFile* file =
      platform::CreateFileBelow(root_, Native("p/q/r.bin").c_str(), nullptr,
                                platform::Existing::Replace, &failure);
  ASSERT_NE(file, nullptr) << failure.error;
  // Called with the stream still open, without the CloseOutputStream that Create puts before
  // KeepOutputFile.
  platform::DiscardOutputFile(file);
  EXPECT_FALSE(PathExists(dir_.Join("p/q/r.bin")));
}

// Entries dealt out over many directories, each next one in another, as
// some archives lay them out: every file lands in its own directory.
TEST_F(SaveRootSeam, FilesDealtOutOverManyDirectoriesEachLandInTheirOwn) {
  constexpr int Directories = 70;
  int error = 0;
  // With the rounds outermost, two files of one directory lie 70 creations apart: t/d0/f0, then
  // t/d1/f0 up to t/d69/f0, and only then t/d0/f1. The second round thus returns to directories
  // left long before.
  for (int round = 0; round < 2; ++round) {
    for (int d = 0; d < Directories; ++d) {
      const std::string file =
          "t/d" + std::to_string(d) + "/f" + std::to_string(round);
      ASSERT_EQ(platform::MakeParentsBelow(root_, Native(file).c_str(), &error),
                platform::SaveFault::None)
          << file << ": " << error;
      // Each file holds its own path, so one that lands in the wrong directory betrays itself:
      // t/d3/f1 must read "t/d3/f1".
      ASSERT_EQ(Create(file, file, platform::Existing::Replace).fault,
                platform::SaveFault::None)
          << file;
    }
  }
  // Reading starts only when all 140 files are written, so a file spoilt by a later one is found
  // too.
  for (int d = 0; d < Directories; ++d) {
    for (int round = 0; round < 2; ++round) {
      const std::string file =
          "t/d" + std::to_string(d) + "/f" + std::to_string(round);
      ASSERT_EQ(ReadWholeFile(dir_.Join(file)), file);
    }
  }
}

TEST(TreeSeam, AMoveIntoPlaceReplacesTheTarget) {
  TempDir dir;
  const std::string target = dir.Join("game.arc");
  ASSERT_TRUE(WriteFile(target, "the old archive"));
  char temporary[platform::NativePathLimit];
  // Starts at a value that is not expected, so the 0 checked below must have been written by the
  // call.
  int made = -1;
  platform::Stream* stream = platform::CreateTemporaryBeside(
      target.c_str(), temporary, sizeof temporary, &made);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(made, 0);
  // The old archive and the temporary, which has to be in the target's own directory.
  EXPECT_EQ(DirectoryNames(dir.path()).size(), 2u);
  const std::string bytes = "the new archive";
  EXPECT_EQ(platform::WriteAllBytes(stream, bytes.data(), bytes.size()).bytes,
            bytes.size());
  // Closed before the move, so that a failed write is known while the old archive is still in
  // place, and because Windows refuses to rename a file held open without delete sharing.
  ASSERT_TRUE(platform::CloseStream(stream));
  int error = -1;
  ASSERT_TRUE(platform::MoveIntoPlace(temporary, target.c_str(), nullptr, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ReadWholeFile(target), bytes);
  // One name left shows that the temporary was moved and not copied.
  EXPECT_EQ(DirectoryNames(dir.path()), std::vector<std::string>{"game.arc"});
}

// The packing calls that fail give the system's own reason, taken where
// they failed, which the packer's messages end with.
TEST(TreeSeam, FailedPackingCallsGiveTheSystemsReason) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir.Join("file"), "a file"));
  const std::string missing = dir.Join("missing");
  char temporary[platform::NativePathLimit];
  int error = 0;
  EXPECT_EQ(platform::CreateTemporaryBeside(Native(missing + "/t.arc").c_str(),
                                            temporary, sizeof temporary,
                                            &error),
            nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(platform::OpenDirectoryListing(missing.c_str(), &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  // An empty path names no directory: not the drive's root on Windows.
  error = 0;
  EXPECT_EQ(platform::OpenDirectoryListing("", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  // Windows tells a file taken for a directory in words of its own.
  error = 0;
  EXPECT_EQ(platform::OpenDirectoryListing(dir.Join("file").c_str(), &error),
            nullptr);
  EXPECT_NE(error, 0);
  error = 0;
  // The source is missing, so the move must fail without having removed or cut the target first.
  EXPECT_FALSE(platform::MoveIntoPlace(missing.c_str(),
                                       dir.Join("file").c_str(), nullptr,
                                       &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(ReadWholeFile(dir.Join("file")), "a file");
  std::uint64_t size = 0;
  error = 0;
  EXPECT_FALSE(platform::NativeFileSize(missing.c_str(), &size, &error));
  EXPECT_EQ(error, ENOENT);
  // A directory has no size to tell, and no failed call to tell of.
  error = -1;
  // False with error 0 is how a caller tells "not a file with a size" from a failed call; the -1
  // before it shows that the 0 is really stored.
  EXPECT_FALSE(platform::NativeFileSize(dir.path().c_str(), &size, &error));
  EXPECT_EQ(error, 0);
  unsigned char buffer[8];
  error = 0;
  EXPECT_EQ(platform::ReadWholeFile(nullptr, missing.c_str(), buffer, 6, &error),
            platform::WholeRead::NotOpened);
  EXPECT_EQ(error, ENOENT);
  // "a file" is 6 bytes long, so the count asked for matches the file exactly.
  EXPECT_EQ(platform::ReadWholeFile(nullptr, dir.Join("file").c_str(), buffer,
                                    6, &error),
            platform::WholeRead::Read);
}

// What a listing says of an item, it says truly: an item told as no link
// is none, and an identity it tells is the file's own, links followed.
TEST(TreeSeam, AListingTellsLinksAndIdentitiesTruly) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir.Join("plain.bin"), "plain"));
  ASSERT_TRUE(WriteFile(dir.Join("other.bin"), "other"));
  ASSERT_TRUE(MakeDir(dir.Join("sub")));
  // The names known to be links. It stays empty on Windows, where the test makes none.
  std::vector<std::string> links;
#ifndef _WIN32
  // The target is relative and is resolved from the link's own directory, so it reaches the
  // plain.bin beside it.
  ASSERT_EQ(symlink("plain.bin", dir.Join("link.bin").c_str()), 0);
  links.push_back("link.bin");
#endif
  int error = 0;
  const platform::ListingGuard listing(
      platform::OpenDirectoryListing(dir.path().c_str(), &error));
  ASSERT_NE(listing, nullptr) << error;
  platform::DirectoryItem item;
  std::vector<std::string> seen;
  while (platform::NextDirectoryItem(listing.get(), &item)) {
    SCOPED_TRACE(item.name);
    seen.push_back(item.name);
    const bool isLink =
        std::find(links.begin(), links.end(), item.name) != links.end();
    // Checked in one direction only: an item may be marked as a link without being one, but a real
    // link must never go unmarked.
    if (!item.link) {
      EXPECT_FALSE(isLink);
    }
    // A listing need not tell an identity; only those it does tell are compared.
    if (!item.identified) continue;
    platform::FileIdentity identity;
    ASSERT_TRUE(platform::IdentifyFile(dir.Join(item.name).c_str(), &identity));
    EXPECT_TRUE(platform::SameFile(item.identity, identity));
    platform::FileIdentity plain;
    ASSERT_TRUE(platform::IdentifyFile(dir.Join("plain.bin").c_str(), &plain));
    // link.bin leads to plain.bin and must share its identity, while other.bin and sub must differ
    // from it. This catches a listing that gives the link's own identity or the same one to every
    // item.
    const bool leadsToPlain = item.name == std::string("plain.bin") || isLink;
    EXPECT_EQ(platform::SameFile(item.identity, plain), leadsToPlain);
  }
  // Directory order is not fixed, so both sides are sorted. The exact match also shows that
  // nothing is listed twice and that "." and ".." are left out.
  std::sort(seen.begin(), seen.end());
  std::vector<std::string> expected = {"other.bin", "plain.bin", "sub"};
  expected.insert(expected.end(), links.begin(), links.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
}

}  // namespace
