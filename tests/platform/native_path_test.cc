// SPDX-License-Identifier: MIT
#include "platform/posix/native_path.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "arcunpack/copy_range.h"
#include "arcunpack/directory_tree.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

using platform::posix::MapToNativePath;
using platform::posix::NativePathCapacity;

// UTF-8 of the characters used below.
const std::string Omote = "\xe8\xa1\xa8";  // 表, 95 5C in code page 932
const std::string So = "\xe3\x82\xbd";     // ソ, 83 5C
const std::string A = "\xe3\x81\x82";      // あ, 82 A0
const std::string HalfA = "\xef\xbd\xb1";  // ｱ, B1
// ①, 87 40: in code page 932 only, not in plain Shift-JIS.
const std::string Circled1 = "\xe2\x91\xa0";

std::string Native(const std::string& path) {
  char native[NativePathCapacity];
  if (!MapToNativePath(path.c_str(), native, sizeof native)) return "(failed)";
  return native;
}

TEST(MapToNativePath, MapsSeparatorsAndConvertsCharactersToUtf8) {
  const struct {
    std::string path;
    std::string native;
  } cases[] = {
      {"", ""},
      {"cg\\a.bmp", "cg/a.bmp"},
      {"out\\cg\\a.bmp", "out/cg/a.bmp"},
      {"\\out\\", "/out/"},
      {"out\\\\cg", "out//cg"},
      {"C:\\out\\x", "C:/out/x"},
      {"C:out", "C:out"},
      {"/tmp/a\\b", "/tmp/a/b"},
      // Code page 932 keeps '~' a tilde, unlike plain Shift-JIS.
      {"~a\\b~", "~a/b~"},
      {"\x95\\", Omote},
      {"out\\\x95\\\\a.bmp", "out/" + Omote + "/a.bmp"},
      {"\x83\\\x95\\\\", So + Omote + "/"},
      {"\x82\xa0\\\xb1", A + "/" + HalfA},
      {"\x87\x40", Circled1},
      {"\xfa\x40", "\xe2\x85\xb0"},  // ⅰ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Native(c.path), c.native) << "path " << c.path;
  }
}

// Long ASCII paths are turned eight bytes at a time: every pair of bytes at
// every place in and across the words, against the byte-wise rule.
TEST(MapToNativePath, TurnsEachBackslashOfALongAsciiPathAndNoOtherByte) {
  for (std::size_t at = 0; at < 17; ++at) {
    for (int first = 1; first < 0x80; ++first) {
      for (int second = 1; second < 0x80; ++second) {
        std::string path(19, 'a');
        path[at] = static_cast<char>(first);
        path[at + 1] = static_cast<char>(second);
        std::string expected = path;
        std::replace(expected.begin(), expected.end(), '\\', '/');
        ASSERT_EQ(Native(path), expected) << "bytes " << first << ", "
                                          << second << " at " << at;
      }
    }
  }
  // ASCII words, then a character whose second byte is a backslash.
  EXPECT_EQ(Native("abcdefgh\\ijklmno\x95\\\\x"),
            "abcdefgh/ijklmno" + Omote + "/x");
}

TEST(MapToNativePath, KeepsBytesThatAreNotCodePage932) {
  const struct {
    std::string path;
    std::string native;
  } cases[] = {
      {"\x80x", "\x80x"},
      {"a\\\xa0\\b", "a/\xa0/b"},
      {"\xfd\xfe\xff", "\xfd\xfe\xff"},
      // Lead bytes whose pair is not a character: both bytes kept.
      {"\x85\x40\\x", "\x85\x40/x"},
      {"\x81\x20", "\x81\x20"},
      // A lead byte at the very end stands alone.
      {"a\\\x81", "a/\x81"},
      {"\x95\\\x80", Omote + "\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Native(c.path), c.native) << "path " << c.path;
  }
}

TEST(MapToNativePath, RefusesAResultThatDoesNotFitAndLeavesItEmpty) {
  const struct {
    std::string path;
    std::size_t capacity;
    bool fits;
  } cases[] = {
      // 表 needs its three UTF-8 bytes and the zero.
      {"abc", 4, true},     {"abc", 3, false},   {"a\\b", 4, true},
      {"a\\b", 3, false},   {"\x95\\", 4, true}, {"\x95\\", 3, false},
      {"\x95\\", 2, false},
  };
  for (const auto& c : cases) {
    char native[16];
    std::fill(native, native + sizeof native, 'X');
    EXPECT_EQ(MapToNativePath(c.path.c_str(), native, c.capacity), c.fits)
        << "path " << c.path << ", capacity " << c.capacity;
    if (!c.fits) {
      EXPECT_EQ(native[0], 0);
    }
    EXPECT_EQ(std::string(native + c.capacity, sizeof native - c.capacity),
              std::string(sizeof native - c.capacity, 'X'))
        << "written past the capacity for " << c.path;
  }
}

// Paths the tool would make: a save path, one backslash, a stored name.
struct Stored {
  std::string name;
  std::string data;
};

// Writes an archive of `entries` and extracts each one as the run does: its
// directories first, then its bytes. Returns the copy results.
std::vector<int> Extract(const std::string& archivePath,
                         const std::string& savePath,
                         const std::vector<Stored>& entries) {
  std::vector<archive_writer::Entry> written;
  for (const Stored& e : entries) written.push_back({e.name, e.data});
  const std::string bytes = archive_writer::BuildArchive(written);
  char native[NativePathCapacity];
  if (!MapToNativePath(archivePath.c_str(), native, sizeof native) ||
      !archive_writer::WriteFile(native, bytes)) {
    return {};
  }
  std::vector<int> results;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const archive_writer::Place at = archive_writer::PlaceOf(written, i);
    const std::uint32_t offset = archive_writer::FieldAt(bytes, at.offsetField);
    const std::uint32_t size = archive_writer::FieldAt(bytes, at.sizeField);
    const std::string path = savePath + "\\" + entries[i].name;
    arcunpack::CreateDirectoryTree(path.c_str(), nullptr);
    results.push_back(arcunpack::CopyByteRange(
        offset, offset + size, archivePath.c_str(), path.c_str()));
  }
  return results;
}

// Extracts in a child whose working directory is `workingDirectory`, so a
// path that lost its root lands there and this process's own stays put.
// 0 when every copy succeeded without an alert.
int ExtractIn(const std::string& workingDirectory, const std::string& archive,
              const std::string& savePath, const std::vector<Stored>& entries) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (chdir(workingDirectory.c_str()) != 0) _exit(3);
    fake::Reset();
    fake::MakeRealDirectories(true);
    const std::vector<int> results = Extract(archive, savePath, entries);
    if (results != std::vector<int>(entries.size(), arcunpack::CopyDone))
      _exit(1);
    _exit(fake::Alerts().empty() ? 0 : 2);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class RealTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    fake::MakeRealDirectories(true);
  }

  TempDir outer_;  // holds the archive and the save directory, nothing else
  TempDir cwd_;
};

TEST_F(RealTreeTest, RelativeSavePathLandsUnderTheWorkingDirectory) {
  EXPECT_EQ(ExtractIn(cwd_.path(), outer_.Join("data.arc"), "out",
                      {{"cg\\a.bmp", "bitmap bytes"}}),
            0);
  EXPECT_EQ(ListTree(cwd_.path()), "out/\nout/cg/\nout/cg/a.bmp\n");
  EXPECT_EQ(ReadWholeFile(cwd_.Join("out/cg/a.bmp")), "bitmap bytes");
}

TEST_F(RealTreeTest, NamesLandAsUtf8UnderTheRootAndNowhereElse) {
  const std::string save = outer_.Join("save");
  const std::vector<Stored> entries = {
      {"cg\\a.bmp", "a"},
      {"\x95\\\\b.bmp", "b"},             // 表\b.bmp: one directory
      {"\x83\\\x95\\\\\x95\\.bmp", "c"},  // ソ表\表.bmp
      {"se\\\\d.wav", "d"},               // doubled separator
      {"\x80x\\e.bin", "e"},              // not code page 932: kept raw
      {"\x85\x40\\f.bin", "f"},           // a pair that is no character
      {"\xb1\\\x82\xa0.txt", "g"},        // ｱ\あ.txt
  };
  EXPECT_EQ(ExtractIn(cwd_.path(), outer_.Join("data.arc"), save, entries), 0);

  // ListTree sorts by unsigned byte value.
  const std::string expected =
      "data.arc\nsave/\n"
      "save/cg/\nsave/cg/a.bmp\n"
      "save/se/\nsave/se/d.wav\n"
      "save/\x80x/\nsave/\x80x/e.bin\n"
      "save/\x85\x40/\nsave/\x85\x40/f.bin\n"
      "save/" +
      So + Omote +
      "/\n"
      "save/" +
      So + Omote + "/" + Omote +
      ".bmp\n"
      "save/" +
      Omote + "/\nsave/" + Omote +
      "/b.bmp\n"
      "save/" +
      HalfA +
      "/\n"
      "save/" +
      HalfA + "/" + A + ".txt\n";
  EXPECT_EQ(ListTree(outer_.path()), expected);
  EXPECT_EQ(ListTree(cwd_.path()), "");
  EXPECT_EQ(ReadWholeFile(save + "/" + Omote + "/b.bmp"), "b");
  EXPECT_EQ(ReadWholeFile(save + "/\x80x/e.bin"), "e");
}

TEST_F(RealTreeTest, ArchiveNamedInCodePage932IsOpened) {
  // 表.arc
  const std::string archive = outer_.path() + "\\\x95\\.arc";
  EXPECT_EQ(Extract(archive, outer_.Join("save"), {{"cg\\a.bmp", "bytes"}}),
            std::vector<int>{arcunpack::CopyDone});
  EXPECT_TRUE(PathExists(outer_.Join(Omote + ".arc")));
  EXPECT_EQ(ReadWholeFile(outer_.Join("save/cg/a.bmp")), "bytes");
}

TEST_F(RealTreeTest, LevelsThatExistAlreadyArePassedOverInSilence) {
  const std::string save = outer_.Join("save");
  const std::vector<Stored> entries = {{"cg\\\x95\\\\a.bmp", "first"}};
  EXPECT_EQ(Extract(outer_.Join("data.arc"), save, entries),
            std::vector<int>{arcunpack::CopyDone});
  const std::string before = ListTree(outer_.path());
  const std::vector<std::string> requests = fake::DirectoryRequests();

  fake::Reset();
  fake::MakeRealDirectories(true);
  EXPECT_EQ(
      Extract(outer_.Join("data.arc"), save, {{"cg\\\x95\\\\a.bmp", "again"}}),
      std::vector<int>{arcunpack::CopyDone});
  EXPECT_EQ(fake::DirectoryRequests(), requests);
  EXPECT_EQ(ListTree(outer_.path()), before);
  EXPECT_EQ(ReadWholeFile(save + "/cg/" + Omote + "/a.bmp"), "again");
  EXPECT_TRUE(fake::Alerts().empty());
}

TEST_F(RealTreeTest, LevelThatCannotBeMadeStillLeadsToTheDeeperRequests) {
  const std::string save = outer_.Join("save");
  ASSERT_TRUE(archive_writer::WriteFile(outer_.Join("save"), "a file"));
  EXPECT_EQ(Extract(outer_.Join("data.arc"), save, {{"cg\\bg\\a.bmp", "x"}}),
            std::vector<int>{arcunpack::CopyOutputNotCreated});
  // The save path's own parents come first, each asked for as it is.
  std::vector<std::string> requests = fake::DirectoryRequests();
  requests.erase(requests.begin(),
                 std::find(requests.begin(), requests.end(), save + "\\"));
  EXPECT_EQ(requests, (std::vector<std::string>{save + "\\", save + "\\cg\\",
                                                save + "\\cg\\bg\\"}));
  EXPECT_EQ(ListTree(outer_.path()), "data.arc\nsave\n");
  EXPECT_EQ(ReadWholeFile(save), "a file");
  EXPECT_TRUE(fake::Alerts().empty());
}

}  // namespace
