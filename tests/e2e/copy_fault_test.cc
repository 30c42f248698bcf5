// SPDX-License-Identifier: MIT
// Faults while the entries are written out: a file that may not grow, a
// file system that fills up, an archive that goes away after its index was
// read. Each entry fails on its own, with its alert where it has one, and
// the run goes on to its end with exit status 1.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

using expected::ArchiveShort;
using expected::CountLine;
using expected::NotExtracted;
using expected::NotExtractedAlert;
using expected::Progress;
using expected::Prompts;

const std::string WriteFailed = "[Error] Write Failed!\n";

std::string Pattern(std::size_t length, char seed) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>(seed + static_cast<char>(i % 251));
  }
  return bytes;
}

// Around a limit of 300000 bytes, one whole copy chunk and a half: a file
// that reaches the limit exactly is written, one byte more fails, and so
// does an entry whose second chunk crosses it. The entries after a failure
// are still written.
TEST(CopyFaults, FileSizeLimitFailsTheEntriesPastItAndTheRunGoesOn) {
  constexpr long long Limit = 300000;
  const std::vector<Entry> entries = {
      {"small.bin", Pattern(1000, 'a')},
      {"at_limit.bin", Pattern(Limit, 'b')},
      {"over.bin", Pattern(Limit + 1, 'c')},
      {"big\\big.bin", Pattern(450000, 'd')},
      {"after.bin", Pattern(10, 'e')},
  };
  TempDir dir;
  ASSERT_TRUE(
      archive_writer::WriteFile(dir.Join("a.arc"), BuildArchive(entries)));
  RunLimits limits;
  limits.fileSizeLimit = Limit;
  const RunResult run =
      RunWithLimits(ARCUNPACK_BINARY, dir.path(), "a.arc\nout\n0\n", limits);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, Prompts + CountLine("5") +
                         Progress("   1/   5", "out\\small.bin") +
                         Progress("   2/   5", "out\\at_limit.bin") +
                         Progress("   3/   5", "out\\over.bin") +
                         Progress("   4/   5", "out\\big\\big.bin") +
                         Progress("   5/   5", "out\\after.bin"));
  // Each failure on its own line; the alert only for the first.
  const std::string tooLarge = "the write failed: File too large";
  EXPECT_EQ(run.err, NotExtracted("out\\over.bin", tooLarge) + WriteFailed +
                         NotExtracted("out\\big\\big.bin", tooLarge) +
                         NotExtractedAlert(2));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/small.bin")), entries[0].data);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/at_limit.bin")), entries[1].data);
  // What did fit is the entry's own beginning.
  EXPECT_EQ(ReadWholeFile(dir.Join("out/over.bin")),
            entries[2].data.substr(0, Limit));
  EXPECT_EQ(ReadWholeFile(dir.Join("out/big/big.bin")),
            entries[3].data.substr(0, Limit));
  EXPECT_EQ(ReadWholeFile(dir.Join("out/after.bin")), entries[4].data);
}

// A tmpfs of 64 KiB: the first entry fits, the second fills the file system
// and fails, and so does every entry after it while it stays full. Only
// when ARCUNPACK_TEST_MOUNT=1 asks: as root, in a build chroot or on a
// packager's machine, a test should not mount anything unasked.
TEST(CopyFaults, FullFileSystemFailsEachEntryThatDoesNotFit) {
  const char* mountAsked = std::getenv("ARCUNPACK_TEST_MOUNT");
  if (mountAsked == nullptr || std::string(mountAsked) != "1") {
    GTEST_SKIP() << "mounts a 64 KiB tmpfs (as root) only when "
                    "ARCUNPACK_TEST_MOUNT=1 asks; the file-size limit test "
                    "covers short writes";
  }
  const std::vector<Entry> entries = {
      {"first.bin", Pattern(1000, 'a')},
      {"huge.bin", Pattern(200000, 'b')},
      {"last.bin", Pattern(10, 'c')},
  };
  TempDir dir;
  ASSERT_TRUE(
      archive_writer::WriteFile(dir.Join("a.arc"), BuildArchive(entries)));
  const std::string mountPoint = dir.Join("small");
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                 << "); the file-size limit test covers short writes";
  }
  // Nothing may return between the mount and its undoing.
  const RunResult run = RunWithLimits(ARCUNPACK_BINARY, dir.path(),
                                      "a.arc\nsmall\\out\n0\n", RunLimits());
  const std::string first = ReadWholeFile(mountPoint + "/out/first.bin");
  const std::string huge = ReadWholeFile(mountPoint + "/out/huge.bin");
  const bool lastMade = PathExists(mountPoint + "/out/last.bin");
  umount2(mountPoint.c_str(), MNT_DETACH);

  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, Prompts + CountLine("3") +
                         Progress("   1/   3", "small\\out\\first.bin") +
                         Progress("   2/   3", "small\\out\\huge.bin") +
                         Progress("   3/   3", "small\\out\\last.bin"));
  const std::string full = "the write failed: No space left on device";
  EXPECT_EQ(run.err, NotExtracted("small\\out\\huge.bin", full) + WriteFailed +
                         NotExtracted("small\\out\\last.bin", full) +
                         NotExtractedAlert(2));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(first, entries[0].data);
  EXPECT_LT(huge.size(), entries[1].data.size());
  EXPECT_EQ(huge, entries[1].data.substr(0, huge.size()));
  EXPECT_TRUE(lastMade);
}

// The archive is changed after the count line, before any entry is copied.
// The run reads every entry from the file it indexed, held open: another
// file at its path changes nothing, and a file cut short gives what it
// still holds, each such entry told.
TEST(CopyFaults, ArchiveChangedBetweenTheIndexAndTheCopies) {
  const std::string archive = fixtures::WorkedExample();
  const std::string whole =
      Progress("   1/   2", "out\\cg\\a.bmp") + Progress("   2/   2", "out\\se\\b.wav");
  const struct {
    const char* what;
    void (*change)(const std::string& path, const std::string& bytes);
    std::string a;  // what out/cg/a.bmp then holds
    std::string b;
    std::string err;
  } cases[] = {
      {"removed",
       [](const std::string& path, const std::string&) {
         EXPECT_EQ(unlink(path.c_str()), 0);
       },
       std::string(100, 'a'), std::string(20, 'b'), ""},
      {"replaced by another file",
       [](const std::string& path, const std::string& bytes) {
         const std::string other = path + ".new";
         EXPECT_TRUE(archive_writer::WriteFile(other, std::string(bytes.size(), 'X')));
         EXPECT_EQ(rename(other.c_str(), path.c_str()), 0);
       },
       std::string(100, 'a'), std::string(20, 'b'), ""},
      {"a directory in its place",
       [](const std::string& path, const std::string&) {
         EXPECT_EQ(unlink(path.c_str()), 0);
         EXPECT_EQ(mkdir(path.c_str(), 0777), 0);
       },
       std::string(100, 'a'), std::string(20, 'b'), ""},
      // The same file, cut: only the bytes it still holds, nothing made up.
      {"cut to 50 bytes",
       [](const std::string& path, const std::string&) {
         EXPECT_EQ(truncate(path.c_str(), 50), 0);
       },
       std::string(4, 'a'), "",
       NotExtracted("out\\cg\\a.bmp", ArchiveShort) +
           NotExtracted("out\\se\\b.wav", ArchiveShort) + NotExtractedAlert(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.Join("a.arc");
    ASSERT_TRUE(archive_writer::WriteFile(path, archive));
    const RunResult run = RunWithPipes(
        ARCUNPACK_BINARY, dir.path(),
        {{"", nullptr, "a.arc\nout\n"},
         {CountLine("2"), [&] { c.change(path, archive); }, "0\n"}});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, Prompts + CountLine("2") + whole);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/a.bmp")), c.a);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/se/b.wav")), c.b);
  }
}

}  // namespace
