// SPDX-License-Identifier: MIT
// Archives and answers made to hurt, through the real binary: whatever they
// hold, the run ends by itself with what the user must see, writes nothing
// outside the save directory and leaves the archive as it was. The working
// directory lies three levels down, so a name that climbs out shows up in
// the tree above it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;
using archive_writer::PlaceOf;
using archive_writer::WithField;
using fixtures::WorkedExample;
using fixtures::WorkedExampleEntries;

using expected::ArchiveShort;
using expected::CountLine;
using expected::LeadsOutside;
using expected::NotExtracted;
using expected::NotExtractedAlert;
using expected::Progress;
using expected::Prompts;

const std::string Levels = "n/n/n/";

// The listing ListTree gives for these names, in its order.
std::string Tree(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

// A working directory below three levels of its own, holding the archive.
class Workplace {
 public:
  explicit Workplace(const std::string& archive) {
    std::string level = root_.path();
    for (int i = 0; i < 3; ++i) {
      level += "/n";
      EXPECT_EQ(mkdir(level.c_str(), 0777), 0);
    }
    work_ = level;
    EXPECT_TRUE(archive_writer::WriteFile(Join("a.arc"), archive));
  }
  const std::string& path() const { return work_; }
  std::string Join(const std::string& relative) const {
    return work_ + "/" + relative;
  }
  /// The whole tree from the top, given what the working directory holds.
  void ExpectTree(const std::string& inside) const {
    std::string whole = "n/\nn/n/\nn/n/n/\n";
    for (std::size_t from = 0; from < inside.size();) {
      const std::size_t end = inside.find('\n', from);
      whole += Levels + inside.substr(from, end + 1 - from);
      from = end + 1;
    }
    EXPECT_EQ(ListTree(root_.path()), whole);
  }

 private:
  TempDir root_;
  std::string work_;
};

struct HostileCase {
  const char* what;
  std::string archive;
  std::string input;
  std::string out;  // after the two prompts
  std::string err;
  int exitStatus;
  std::vector<std::string> tree;  // what the working directory holds
  std::vector<std::pair<std::string, std::string>> files = {};  // path, bytes
};

std::vector<HostileCase> HostileCases() {
  const std::string example = WorkedExample();
  const archive_writer::Place exampleEntry1 =
      PlaceOf(WorkedExampleEntries(), 1);
  const std::vector<Entry> overlapping = {{"one.bin", "0123456789"},
                                          {"two.bin", "abc"}};
  const std::string plain = "a.arc\nout\n0\n";
  const std::string tooLong = "[Error!] Path Too Long!\n";
  const std::string exampleLines =
      CountLine("2") + Progress("   1/   2", "out\\cg\\a.bmp") +
      Progress("   2/   2", "out\\se\\b.wav");
  const std::string exampleTree[] = {"a.arc", "out/", "out/cg/", "out/cg/a.bmp",
                                     "out/se/", "out/se/b.wav"};
  // A line of 259 characters that names the archive, and more after it.
  std::string longArchivePath;
  for (int i = 0; i < 127; ++i) longArchivePath += "./";
  longArchivePath += "a.arc";
  return {
      {"dot-dot in every place, with both separators",
       BuildArchive({{"..\\a.bin", "1"},
                     {"../b.bin", "2"},
                     {"c\\..\\..\\c.bin", "3"},
                     {"d/../d.bin", "4"},
                     {"eeee\\..", "5"},
                     {"ffff/..", "6"},
                     {"g\\../g.bin", "7"},
                     {"..\\..\\..\\..\\h.bin", "8"},
                     {"...\\i.bin", "9"},
                     {"j..\\j.bin", "10"},
                     {"..k\\k.bin", "11"},
                     {".\\l.bin", "12"}}),
       plain,
       CountLine("12") + Progress("   9/  12", "out\\...\\i.bin") +
           Progress("  10/  12", "out\\j..\\j.bin") +
           Progress("  11/  12", "out\\..k\\k.bin") +
           Progress("  12/  12", "out\\.\\l.bin"),
       NotExtracted("..\\a.bin", LeadsOutside) +
           NotExtracted("../b.bin", LeadsOutside) +
           NotExtracted("c\\..\\..\\c.bin", LeadsOutside) +
           NotExtracted("d/../d.bin", LeadsOutside) +
           NotExtracted("eeee\\..", LeadsOutside) +
           NotExtracted("ffff/..", LeadsOutside) +
           NotExtracted("g\\../g.bin", LeadsOutside) +
           NotExtracted("..\\..\\..\\..\\h.bin", LeadsOutside) +
           NotExtractedAlert(8),
       1,
       {"a.arc", "out/", "out/.../", "out/.../i.bin", "out/j../",
        "out/j../j.bin", "out/..k/", "out/..k/k.bin", "out/l.bin"}},
      {"names beginning with a separator or a drive",
       BuildArchive({{"\\rooted.bin", "1"},
                     {"/slashed.bin", "2"},
                     {"//double.bin", "3"},
                     {"\\\\server\\share\\unc.bin", "4"},
                     {"C:\\drive.bin", "5"},
                     {"C:relative.bin", "6"}}),
       plain,
       CountLine("6") + Progress("   1/   6", "out\\\\rooted.bin") +
           Progress("   2/   6", "out\\/slashed.bin") +
           Progress("   3/   6", "out\\//double.bin") +
           Progress("   4/   6", "out\\\\\\server\\share\\unc.bin") +
           Progress("   5/   6", "out\\C:\\drive.bin") +
           Progress("   6/   6", "out\\C:relative.bin"),
       "", 1,
       {"a.arc", "out/", "out/rooted.bin", "out/slashed.bin", "out/double.bin",
        "out/server/", "out/server/share/", "out/server/share/unc.bin",
        "out/C:/", "out/C:/drive.bin", "out/C:relative.bin"}},
      // 表 is 95 5C. Its second byte counts as a separator for "..", as it
      // would under another code page; elsewhere the character stays whole.
      {"a 0x5C trail byte next to dot-dot",
       BuildArchive({{"\x95\x5c..\\x.bin", "1"},
                     {"\x95\x5c\\..\\y.bin", "2"},
                     {"..\x95\x5c\\z.bin", "3"},
                     {"\x95\x5c.bin", "4"}}),
       plain,
       CountLine("4") + Progress("   3/   4", "out\\..\x95\x5c\\z.bin") +
           Progress("   4/   4", "out\\\x95\x5c.bin"),
       NotExtracted("\x95\x5c..\\x.bin", LeadsOutside) +
           NotExtracted("\x95\x5c\\..\\y.bin", LeadsOutside) +
           NotExtractedAlert(2),
       1,
       {"a.arc", "out/", "out/..\xe8\xa1\xa8/", "out/..\xe8\xa1\xa8/z.bin",
        "out/\xe8\xa1\xa8.bin"}},
      {"a name of 127 bytes",
       BuildArchive({{"a.bin", "a"}, {std::string(127, 'n'), "n"}}), plain, "",
       tooLong, 0, {"a.arc"}},
      {"a name of 10 000 bytes",
       BuildArchive({{std::string(10000, 'n'), "n"}}), plain, "", tooLong, 0,
       {"a.arc"}},
      // Its path is never made, so its length does not matter.
      {"a long name that leads outside",
       BuildArchive({{"..\\" + std::string(300, 'n'), "n"}, {"a.bin", "a"}}),
       plain, CountLine("2") + Progress("   2/   2", "out\\a.bin"),
       // The stored name as the index keeps it for a skipped slot: cut.
       NotExtracted("..\\" + std::string(122, 'n'), LeadsOutside) +
           NotExtractedAlert(1),
       1,
       {"a.arc", "out/", "out/a.bin"}},
      // Entry 1 starts 3 bytes into entry 0's data.
      {"overlapping ranges",
       WithField(BuildArchive(overlapping),
                 PlaceOf(overlapping, 1).offsetField, 47),
       plain,
       CountLine("2") + Progress("   1/   2", "out\\one.bin") +
           Progress("   2/   2", "out\\two.bin"),
       "", 1, {"a.arc", "out/", "out/one.bin", "out/two.bin"},
       {{"out/one.bin", "0123456789"}, {"out/two.bin", "345"}}},
      // Past the file's 166 bytes nothing is made up: the file holds what
      // the archive holds, and the entry is told.
      {"a range running past the end",
       WithField(example, exampleEntry1.sizeField, 1000), plain, exampleLines,
       NotExtracted("out\\se\\b.wav", ArchiveShort) + NotExtractedAlert(1), 1,
       {std::begin(exampleTree), std::end(exampleTree)},
       {{"out/se/b.wav", std::string(20, 'b')}}},
      {"a range wholly beyond the end",
       WithField(WithField(example, exampleEntry1.offsetField, 0x10000),
                 exampleEntry1.sizeField, 5),
       plain, exampleLines,
       NotExtracted("out\\se\\b.wav", ArchiveShort) + NotExtractedAlert(1), 1, {std::begin(exampleTree), std::end(exampleTree)},
       {{"out/se/b.wav", ""}}},
      // A device would feed the run endless bytes: refused as no file.
      {"a device of endless zeros as the archive", example,
       "/dev/zero\nout\n0\n", "", "[Error!] Not A Regular File!\n", 0, {"a.arc"}},
      {"an archive path of 10 000 bytes naming the archive",
       example, longArchivePath + std::string(10000 - 259, 'z') + "\nout\n0\n",
       exampleLines, "", 1, {std::begin(exampleTree), std::end(exampleTree)}},
      {"a save path of 10 000 bytes",
       example, "a.arc\n" + std::string(10000, 'd') + "\n0\n", "", tooLong, 0,
       {"a.arc"}},
      {"a start answer of 10 000 digits",
       example, "a.arc\nout\n" + std::string(10000, '7') + "\n",
       CountLine("2"), "", 1, {"a.arc", "out/", "out/cg/", "out/se/"}},
      // Without a save path every path would start at the root.
      {"standard input closed after the first answer",
       example, "a.arc\n", "", "", 0, {"a.arc"}},
      {"standard input closed inside the first answer",
       example, "a.arc", "", "", 0, {"a.arc"}},
      {"an empty standard input", example, "", "", "", 0, {"a.arc"}},
      // Saved beside itself, the archive would be cut by its own entry.
      {"an entry stored under the archive's own name",
       BuildArchive({{"a.arc", "1"}, {"later.bin", "2"}}), "a.arc\n.\n0\n",
       CountLine("2") + Progress("   1/   2", ".\\a.arc") +
           Progress("   2/   2", ".\\later.bin"),
       NotExtracted(".\\a.arc", "the file would be the archive itself") +
           NotExtractedAlert(1),
       1, {"a.arc", "later.bin"}, {{"later.bin", "2"}}},
      {"standard input closed inside the save path",
       example, "a.arc\nout", exampleLines, "", 1,
       {std::begin(exampleTree), std::end(exampleTree)}},
  };
}

TEST(HostileInput, EachEndsAsItMustAndWritesOnlyIntoTheSaveDirectory) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    const Workplace place(c.archive);
    const RunResult run =
        RunWithLimits(ARCUNPACK_BINARY, place.path(), c.input, RunLimits());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, Prompts + c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    place.ExpectTree(Tree(c.tree));
    EXPECT_EQ(ReadWholeFile(place.Join("a.arc")), c.archive);
    for (const auto& file : c.files) {
      EXPECT_EQ(ReadWholeFile(place.Join(file.first)), file.second) << file.first;
    }
  }
}

// Every prefix of a small archive: an index cut anywhere before its end is
// broken; from there on the index is whole and each entry gets the bytes
// the file still holds of it, no more.
TEST(HostileInput, IndexCutAtEveryByteEndsWithAnAlertOrAWholeExtraction) {
  const std::string example = WorkedExample();
  const std::vector<Entry> entries = WorkedExampleEntries();
  const std::size_t indexEnd = archive_writer::IndexLength(entries);
  const std::size_t data1 = PlaceOf(entries, 1).data;
  for (std::size_t length = 0; length <= example.size(); ++length) {
    SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
    const std::string archive = example.substr(0, length);
    const Workplace place(archive);
    const RunResult run = RunWithLimits(ARCUNPACK_BINARY, place.path(),
                                        "a.arc\nout\n0\n", RunLimits());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(ReadWholeFile(place.Join("a.arc")), archive);
    if (length < indexEnd) {
      EXPECT_EQ(run.out, Prompts);
      EXPECT_EQ(run.err, "[Error!] Broken Archive!\n");
      EXPECT_EQ(run.exitStatus, 0);
      place.ExpectTree("a.arc\n");
      continue;
    }
    // Cut inside the data: each entry the cut reaches says so.
    std::string err;
    if (length < data1) err += NotExtracted("out\\cg\\a.bmp", ArchiveShort);
    if (length < example.size()) {
      err += NotExtracted("out\\se\\b.wav", ArchiveShort);
    }
    if (!err.empty()) err += NotExtractedAlert(length < data1 ? 2 : 1);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ReadWholeFile(place.Join("out/cg/a.bmp")),
              archive.substr(indexEnd, entries[0].data.size()));
    EXPECT_EQ(ReadWholeFile(place.Join("out/se/b.wav")),
              archive.size() > data1
                  ? archive.substr(data1, entries[1].data.size())
                  : "");
  }
}

}  // namespace
