// SPDX-License-Identifier: MIT
// What arcpack -x's writers tell, heard by a recording sink: each entry's
// outcome in archive order with its fault's kind and the system's error,
// the same with one writer or several.
#include "unpack/selected_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "platform/save_root.h"
#include "platform/native_names.h"
#include "read/read_archive.h"
#include "support/fake_platform.h"
#include "support/recording_events.h"
#include "support/temp_dir.h"
#include "unpack/unpacked_entries.h"

namespace {

// `relative` below `out`, each '/' the native separator, as the events
// name paths.
std::string Below(const std::string& out, std::string relative) {
  for (char& byte : relative) {
    if (byte == '/') byte = platform::NativeSeparator();
  }
  return out + platform::NativeSeparator() + relative;
}

// What one run leaves behind: the return value of WriteSelectedEntries, the lines and counters of
// the sink, and the totals. The run writes through pointers to the last two, so a Heard must
// outlive its Unpack call, and each run takes a new one.
struct Heard {
  bool all = false;
  RecordingEvents events;
  common::RunTotals totals;
};

// Unpacks every entry of `archive` into `out`, with `jobs` writers.
void Unpack(const std::string& archive, const std::string& out, int jobs,
            unpack::OldFiles oldFiles, Heard* heard) {
  reader::ReadArchive read;
  // A failed ASSERT leaves only this function, not the test that called it. The caller then
  // compares a Heard that no writer has filled, and its list of lines shows the mismatch.
  ASSERT_TRUE(OpenArchive(archive.c_str(), &read));
  unpack::UnpackedArchive unpacked;
  ASSERT_EQ(ReadWholeIndex(&read, &unpacked.entries), reader::IndexRead::Read);
  UnpackEntries(&read, out.c_str(), &unpacked);
  // One flag for each entry of the index, so it can be sized only once ReadWholeIndex has filled
  // the entries.
  const std::vector<bool> selected(unpacked.entries.size(), true);
  int error = 0;
  platform::SaveRoot* root = platform::OpenSaveRoot(out.c_str(), &error);
  ASSERT_NE(root, nullptr) << error;
  // The job borrows all it points to: the root, the stream, the entries, the flags and the
  // caller's Heard. They have to stay alive until WriteSelectedEntries returns, and so the root is
  // closed only after it.
  unpack::WriteJob job;
  job.dir = out.c_str();
  job.root = root;
  job.archive = unpacked.stream.get();
  job.entries = &unpacked.entries;
  job.selected = &selected;
  job.jobs = jobs;
  job.oldFiles = oldFiles;
  job.events = &heard->events;
  job.totals = &heard->totals;
  heard->all = WriteSelectedEntries(job);
  platform::CloseSaveRoot(root);
}

TEST(WriteSelectedEntries, TellsEachEntrysOutcomeInArchiveOrder) {
  TempDir dir;
  const std::string archive = dir.Join("game.arc");
  ASSERT_TRUE(archive_writer::WriteFile(
      archive, archive_writer::BuildArchive({
                   {"a.txt", "hello"},
                   {"..\\up.txt", "x"},
                   {"blocked\\c.txt", "c"},
                   {"old.txt", "new"},
                   {"isdir", "d"},
                   {".\\a.txt", "again"},
               })));
  const struct {
    unpack::OldFiles old;
    const char* what;
  } modes[] = {{unpack::OldFiles::Replace, "replace"},
               {unpack::OldFiles::Keep, "keep"},
               {unpack::OldFiles::Skip, "skip"}};
  // The expected lines don't depend on the number of jobs, so four writers must tell their
  // outcomes in the same order as one.
  for (const int jobs : {1, 4}) {
    for (const auto& mode : modes) {
      SCOPED_TRACE("jobs " + std::to_string(jobs) + " " + mode.what);
      fake::Reset();
      // Each pair of job count and mode gets its own directory, such as "out4keep". In a shared
      // one, files of an earlier run would count as old files and change the outcomes.
      const std::string out =
          dir.Join("out" + std::to_string(jobs) + mode.what);
      ASSERT_TRUE(MakeDir(out));
      // A plain file stands where blocked\c.txt needs a directory, so that entry fails in all
      // three modes.
      ASSERT_TRUE(archive_writer::WriteFile(out + "/blocked", "a file"));
      ASSERT_TRUE(archive_writer::WriteFile(out + "/old.txt", "old"));
      const bool replace = mode.old == unpack::OldFiles::Replace;
      // Whether a directory counts as a file kept is the system's affair.
      if (replace) {
        ASSERT_TRUE(MakeDir(out + "/isdir"));
      }
      Heard heard;
      Unpack(archive, out, jobs, mode.old, &heard);
      EXPECT_FALSE(heard.all);
      std::vector<std::string> expected = {
          "written a.txt " + Below(out, "a.txt") + " 5",
          "failed ..\\up.txt - leads-outside",
          "failure " + Below(out, "blocked") + " cannot-make-directory error",
          "failed blocked\\c.txt " + Below(out, "blocked/c.txt") +
              " directory-not-made error",
      };
      const std::string kept =
          mode.old == unpack::OldFiles::Keep ? " told" : " silent";
      if (mode.old == unpack::OldFiles::Replace) {
        // .\a.txt names the file a.txt already made, so it is noted and then written over it. The
        // sum is 5 for "hello", 3 for "new" and 5 for "again": 3 entries, 13 bytes.
        expected.insert(expected.end(),
                        {"written old.txt " + Below(out, "old.txt") + " 3",
                         "failed isdir " + Below(out, "isdir") +
                             " not-created error",
                         "noted .\\a.txt " + Below(out, "./a.txt") + " same-file",
                         "written .\\a.txt " + Below(out, "./a.txt") + " 5",
                         "done 3 13"});
      } else {
        expected.insert(expected.end(),
                        {"kept old.txt " + Below(out, "old.txt") + kept,
                         "written isdir " + Below(out, "isdir") + " 1",
                         "kept .\\a.txt " + Below(out, "./a.txt") + kept,
                         "done 2 6"});
      }
      EXPECT_EQ(heard.events.lines, expected);
      // The outside name's range is never read.
      EXPECT_EQ(heard.events.startEntries, 6);
      EXPECT_EQ(heard.events.startBytes, 15u);
      // Progress reaches the full six, failed and kept entries included, while the bytes below
      // count only what was written.
      EXPECT_EQ(heard.events.reached, 6);
      EXPECT_EQ(heard.events.bytes, replace ? 13u : 6u);
      EXPECT_EQ(heard.totals.entries, replace ? 3 : 2);
      EXPECT_EQ(heard.totals.bytes, replace ? 13u : 6u);
      EXPECT_EQ(ReadWholeFile(out + "/a.txt"), replace ? "again" : "hello");
      EXPECT_EQ(ReadWholeFile(out + "/old.txt"), replace ? "new" : "old");
    }
  }
}

}  // namespace
