// SPDX-License-Identifier: MIT
// The real binary, driven through piped standard input: every byte it writes
// to standard output and standard error, its exit status and the tree it
// leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "support/expected_texts.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::Entry;
using fixtures::WorkedExample;
using fixtures::WorkedExampleEntries;

using expected::CountLine;
using expected::LeadsOutside;
using expected::NotExtracted;
using expected::NotExtractedAlert;
using expected::Progress;
using expected::Prompts;

// Right-aligned in four characters, for the numbers of up to two digits the
// larger tables use; the wider ones are spelled out where they are tested.
std::string Pad(int number) {
  // The width is an unsigned subtraction, so number may take up four characters at most; a fifth
  // would wrap 4 - size to a huge count. The result matches the progress lines up to 999 (7 gives
  // "   7"), but 1000 gives "1000" here while the tool prints " 1000" with a blank in front.
  const std::string digits = std::to_string(number);
  return std::string(4 - digits.size(), ' ') + digits;
}

// Runs the tool with dir as its working directory, so the relative answers "a.arc" and "out" land
// in the tree that ListTree(dir.path()) later lists. The input is handed over exactly as given,
// line endings included.
RunResult RunTool(const TempDir& dir, const std::string& input,
              const std::vector<std::string>& arguments = {}) {
  return RunWithInput(ARCUNPACK_BINARY, dir.path(), input, arguments);
}

// A failed ASSERT_TRUE in a helper leaves the helper, not the test that called it: the test is
// marked as failed but still goes on to run the tool.
void WriteArchive(const TempDir& dir, const std::string& name,
                  const std::vector<Entry>& entries,
                  const archive_writer::Layout& layout = {}) {
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join(name), archive_writer::BuildArchive(entries, layout)));
}

// Pins the fixture byte by byte, because other tests patch and compare it through the places the
// writer reports. If the writer and these numbers drift apart, this test tells it before the
// others fail in less obvious ways.
TEST(WorkedExample, HasTheLayoutItsIndexDescribes) {
  const std::string bytes = WorkedExample();
  // 46 bytes of index, then 100 bytes for the first entry and 20 for the second.
  ASSERT_EQ(bytes.size(), 166u);
  // Offset 0x2E = 46 and size 0x64 = 100, both little-endian. The length 8 has to be passed, or
  // the literal would end at its first zero byte.
  EXPECT_EQ(bytes.substr(8, 8), std::string("\x2e\0\0\0\x64\0\0\0", 8));
  // Eight characters and the terminating zero, which is part of the stored name: 16 + 9 = 25 is
  // where the next entry's lead byte stands.
  EXPECT_EQ(bytes.substr(16, 9), std::string("cg\\a.bmp\0", 9));
  // Offset 0x92 = 146, which is 46 + 100, so the second entry's data follows the first's without a
  // gap; size 0x14 = 20.
  EXPECT_EQ(bytes.substr(29, 8), std::string("\x92\0\0\0\x14\0\0\0", 8));
  EXPECT_EQ(bytes.substr(37, 9), std::string("se\\b.wav\0", 9));
  // The places the other tests take from the writer are these.
  const std::vector<Entry> entries = WorkedExampleEntries();
  // The second name starts at 37 and takes 9 bytes, so the index ends at 46, the same place where
  // the first entry's data begins.
  EXPECT_EQ(archive_writer::IndexLength(entries), 46u);
  // One row per entry: lead byte, offset field, size field, name, data, in the order of the
  // comparisons below.
  const std::size_t places[2][5] = {{3, 8, 12, 16, 46}, {25, 29, 33, 37, 146}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const archive_writer::Place place = archive_writer::PlaceOf(entries, i);
    EXPECT_EQ(place.lead, places[i][0]);
    EXPECT_EQ(place.offsetField, places[i][1]);
    EXPECT_EQ(place.sizeField, places[i][2]);
    EXPECT_EQ(place.name, places[i][3]);
    EXPECT_EQ(place.data, places[i][4]);
  }
}

// The whole of a run over the worked example with save path out and start 0.
void ExpectWorkedExampleExtracted(const TempDir& dir, const RunResult& run) {
    // Nothing here stops at a mismatch, so a caller's own checks of the file contents still run
    // after it and one run shows all the differences.
    EXPECT_EQ(run.out, Prompts + CountLine("2") +
                           Progress("   1/   2", "out\\cg\\a.bmp") +
                           Progress("   2/   2", "out\\se\\b.wav"));
    EXPECT_EQ(run.err, "");
    // A run that reaches its end gives status 1 even when every entry was written. Status 0 is
    // what ArchivePathIsTakenAsTypedOrNotFound expects when there is no archive to open, so the
    // status does not tell success in the usual way.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()),
              "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n");
}

TEST(WorkedExample, HeaderAndLeadBytesChangeNothing) {
  // Each row holds the three header bytes and the lead byte. Zeros, 0xFF and line ends are among
  // them, so a tool that checked these bytes, or treated them as text, would fail at least one
  // row.
  const archive_writer::Layout layouts[] = {
      {std::string("ARC", 3), 0},
      {std::string("\0\0\0", 3), '\xff'},
      {std::string("\xff\n\r", 3), '\n'},
  };
  for (const archive_writer::Layout& layout : layouts) {
    TempDir dir;
    WriteArchive(dir, "a.arc", WorkedExampleEntries(), layout);
    const RunResult run = RunTool(dir, "a.arc\nout\n0\n");
    // The mask undoes sign extension: where char is signed, '\xff' becomes -1 as an int, and the
    // trace should read 255.
    SCOPED_TRACE("lead byte " + std::to_string(layout.leadByte & 0xFF));
    ExpectWorkedExampleExtracted(dir, run);
    EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/a.bmp")), std::string(100, 'a'));
    EXPECT_EQ(ReadWholeFile(dir.Join("out/se/b.wav")), std::string(20, 'b'));
  }
}

// Whole runs that go through: what the console shows after the count line,
// and the tree left in the working directory (which holds a.arc).
struct TreeCase {
  // Shown by SCOPED_TRACE to tell which row failed.
  const char* what;
  std::vector<Entry> entries;
  // The whole of standard input: archive path, save path and start number, each with the line
  // ending under test.
  std::string input;
  // Lines in slot order. A slot refused for its name has no line here but keeps its number, so a
  // list may go from 1/7 straight to 6/7.
  std::string progress;
  // As ListTree gives it: sorted by name, directories with a slash at the end, a.arc included.
  std::string tree;
  std::vector<std::string> arguments;
  // The slots not extracted, as standard error shows them, after any word
  // on the arguments.
  std::string err = "";
};

TEST(Extraction, WritesWhatTheIndexNamesAndShowsOneLinePerEntry) {
  if (RunsUnderWine(ARCUNPACK_BINARY)) {
    GTEST_SKIP() << "Windows makes one directory of names that differ in "
                    "case only and takes no line feed in a name; "
                    "WindowsRun.WritesWhereWindowsResolvesTheNames holds its "
                    "answers";
  }
  // The save path is joined to the entry name with a backslash unless it already ends in a
  // separator: "out" and "out\" both show "out\cg\a.bmp", while "out/" shows "out/cg\a.bmp" with
  // its own slash kept. Blanks in the save path are part of the directory's name. A name is
  // refused for a ".." component, even where the path would end up inside again, as with
  // "cg/../z.bmp"; dots within a longer component, as in "a..b.bmp", do no harm.
  const TreeCase cases[] = {
      {"answers ended by CR LF",
       WorkedExampleEntries(),
       "a.arc\r\nout\r\n0\r\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\se\\b.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n",
       {}},
      {"arguments on the command line",
       WorkedExampleEntries(),
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\se\\b.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n",
       {"a.arc", "elsewhere", "1"},
       "arcunpack: takes no arguments; it reads its answers from standard "
       "input (arcpack -x unpacks without questions)\n"},
      {"a save path ending in a backslash",
       WorkedExampleEntries(),
       "a.arc\nout\\\n0\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\se\\b.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n",
       {}},
      {"a save path ending in a slash",
       WorkedExampleEntries(),
       "a.arc\nout/\n0\n",
       Progress("   1/   2", "out/cg\\a.bmp") +
           Progress("   2/   2", "out/se\\b.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a.bmp\nout/se/\nout/se/b.wav\n",
       {}},
      {"blanks inside the save path",
       WorkedExampleEntries(),
       "a.arc\n my out \n0\n",
       Progress("   1/   2", " my out \\cg\\a.bmp") +
           Progress("   2/   2", " my out \\se\\b.wav"),
       " my out /\n my out /cg/\n my out /cg/a.bmp\n my out /se/\n"
       " my out /se/b.wav\na.arc\n",
       {}},
      {"directories a, b, a",
       {{"aa\\one.bin", "1"}, {"bb\\two.bin", "2"}, {"aa\\three.bin", "3"}},
       "a.arc\nout\n0\n",
       Progress("   1/   3", "out\\aa\\one.bin") +
           Progress("   2/   3", "out\\bb\\two.bin") +
           Progress("   3/   3", "out\\aa\\three.bin"),
       "a.arc\nout/\nout/aa/\nout/aa/one.bin\nout/aa/three.bin\nout/bb/\n"
       "out/bb/two.bin\n",
       {}},
      // Linux tells CG from cg, so both are made and no entry is lost.
      {"directories differing only in ASCII case",
       {{"cg\\a.bmp", "1"}, {"CG\\b.bmp", "2"}},
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\cg\\a.bmp") +
           Progress("   2/   2", "out\\CG\\b.bmp"),
       "a.arc\nout/\nout/CG/\nout/CG/b.bmp\nout/cg/\nout/cg/a.bmp\n",
       {}},
      {"names leading outside the save path",
       {{"cg\\a.bmp", "1"},
        {"..\\x.bmp", "2"},
        {"cg\\..\\..\\y.bmp", "3"},
        {"cg/../z.bmp", "4"},
        {"cg\\..", "5"},
        {"cg\\a..b.bmp", "6"},
        {"se\\c.wav", "7"}},
       "a.arc\nout\n0\n",
       Progress("   1/   7", "out\\cg\\a.bmp") +
           Progress("   6/   7", "out\\cg\\a..b.bmp") +
           Progress("   7/   7", "out\\se\\c.wav"),
       "a.arc\nout/\nout/cg/\nout/cg/a..b.bmp\nout/cg/a.bmp\nout/se/\n"
       "out/se/c.wav\n",
       {},
       NotExtracted("..\\x.bmp", LeadsOutside) +
           NotExtracted("cg\\..\\..\\y.bmp", LeadsOutside) +
           NotExtracted("cg/../z.bmp", LeadsOutside) +
           NotExtracted("cg\\..", LeadsOutside) + NotExtractedAlert(4)},
      {"an empty entry and a line feed inside a name",
       {{"empty.bin", ""}, {"line\nfeed.bin", "x"}},
       "a.arc\nout\n0\n",
       Progress("   1/   2", "out\\empty.bin") +
           Progress("   2/   2", "out\\line\nfeed.bin"),
       "a.arc\nout/\nout/empty.bin\nout/line\nfeed.bin\n",
       {}},
      {"a one-entry archive",
       {{"only.bin", "x"}},
       "a.arc\nout\n0\n",
       Progress("   1/   1", "out\\only.bin"),
       "a.arc\nout/\nout/only.bin\n",
       {}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteArchive(dir, "a.arc", c.entries);
    const RunResult run = RunTool(dir, c.input, c.arguments);
    // The count line counts every slot in the index, refused ones included: the row with the names
    // leading outside expects 7 although three entries are written.
    EXPECT_EQ(run.out,
              Prompts + CountLine(std::to_string(c.entries.size())) + c.progress);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()), c.tree);
  }
}

// Contents must pass through as bytes. Copying in text mode could alter the CR LF pair, and on
// some systems 0x1A ends a text file, so both are in the data along with a zero byte.
TEST(Extraction, FilesHoldTheirEntrysBytes) {
  TempDir dir;
  std::string binary;
  // Every byte value from 0 to 255 once, in order.
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  WriteArchive(dir, "a.arc",
               {{"first.bin", binary},
                {"second.bin", std::string("\r\n\x1a\0 end", 8)}});
  ASSERT_EQ(RunTool(dir, "a.arc\nout\n0\n").exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/first.bin")), binary);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/second.bin")),
            std::string("\r\n\x1a\0 end", 8));
}

// Fourteen entries, each in a directory of its own; the answer picks the
// first slot counted from 0, and every directory is made whatever it is.
TEST(Extraction, StartAnswerPicksTheFirstSlotCountedFromZero) {
  // The answer table and the count line below are written for 14 entries; changing this number
  // means changing them as well.
  constexpr int Count = 14;
  std::vector<Entry> entries;
  for (int i = 1; i <= Count; ++i) {
    // Two digits with a leading zero make the order by name equal the order by number, so the
    // expected tree can be built in one pass; without it d10 would sort before d2.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    entries.push_back({"d" + n + "\\e" + n + ".bin", "entry " + n});
  }
  // The answer is read as a leading number: blanks, one optional sign, then digits up to the first
  // other character. With no digits it counts as 0. The first entry shown is that number plus 1,
  // so "12abc" gives 13. Negative numbers start at the first entry, and anything from 14 up,
  // including numbers too large for an int, shows none. With 258 blanks the 5 is the 259th
  // character and still counts; with 259 it falls off and the answer is 0.
  const struct {
    std::string answer;  // the third line as typed, with its ending
    int first;           // first entry shown, counted from 1; Count + 1: none
  } cases[] = {
      {"\n", 1},
      {"", 1},  // standard input ends before the answer
      {"   \n", 1},
      {"\t\v\f 3\n", 4},
      {"x5\n", 1},
      {"  +7\n", 8},
      {"12abc\n", 13},
      {"007\n", 8},
      {"0\n", 1},
      {"1\n", 2},
      {"13\n", 14},
      {"14\n", 15},
      {"-3\n", 1},
      {"- 3\n", 1},
      {"+-3\n", 1},
      {"2147483647\n", 15},
      {"2147483648\n", 15},
      {"99999999999999999999\n", 15},
      {"-99999999999999999999\n", 1},
      {"5\r\n", 6},
      {std::string(258, ' ') + "5\n", 6},
      // The 260th character is past the field: only the blanks are kept.
      {std::string(259, ' ') + "5\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    TempDir dir;
    WriteArchive(dir, "a.arc", entries);
    // The answer goes in without an added line feed, since the rows bring their own ending and one
    // of them has the input stop right here.
    const RunResult run = RunTool(dir, "a.arc\nout\n" + c.answer);
    std::string progress;
    std::string tree = "a.arc\nout/\n";
    for (int i = 1; i <= Count; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      // Added before the test against c.first, because the directories of skipped slots are made
      // too.
      tree += "out/d" + n + "/\n";
      if (i >= c.first) {
        // Numbers belong to the slot, not to the position in this run: the answer 13 gives the
        // single line "  14/  14", not a count starting again at 1.
        progress += Progress(Pad(i) + "/" + Pad(Count),
                             "out\\d" + n + "\\e" + n + ".bin");
        tree += "out/d" + n + "/e" + n + ".bin\n";
      }
    }
    EXPECT_EQ(run.out, Prompts + CountLine("14") + progress);
    // Slots skipped by the start answer are not failures, so standard error has no line for them.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ListTree(dir.path()), tree);
  }
}

// A number is shown as one blank and then at least three characters: 1 is "   1", 999 is " 999"
// and 1000 is " 1000", which widens the line instead of being cut.
TEST(Extraction, ProgressNumbersTakeFourCharactersOrMore) {
  TempDir dir;
  std::vector<Entry> entries;
  for (int i = 1; i <= 1000; ++i) {
    // Adding 10000 and dropping the first digit pads to four digits: 7 becomes 10007 and then
    // "0007", 1000 becomes 11000 and then "1000". The single data byte is the number modulo 256,
    // so the last entry holds 1000 - 768 = 232.
    entries.push_back({"many\\f" + std::to_string(10000 + i).substr(1) + ".bin",
                       std::string(1, static_cast<char>(i))});
  }
  WriteArchive(dir, "a.arc", entries);
  const RunResult run = RunTool(dir, "a.arc\nout\n0\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  const std::string head = Prompts + CountLine("1000");
  // Has to stop the test on a mismatch, because the splitting below starts at head.size() and
  // relies on the output being at least that long.
  ASSERT_EQ(run.out.substr(0, head.size()), head);

  std::vector<std::string> lines;
  std::size_t from = head.size();
  // Each piece keeps its line feed, so it can be compared with Progress as a whole. After the
  // loop, from stands just past the last line feed.
  for (std::size_t end; (end = run.out.find('\n', from)) != std::string::npos;
       from = end + 1) {
    lines.push_back(run.out.substr(from, end + 1 - from));
  }
  // Equal only when the output ends with a line feed; an unfinished last line would leave from
  // short of the end.
  ASSERT_EQ(from, run.out.size()) << "text after the last line";
  // Guards the fixed indices below, which go up to lines[999].
  ASSERT_EQ(lines.size(), 1000u);
  // The lines on each side of a change in digit count are the ones that show a wrong width: 9 and
  // 10, then 100, then 999 and 1000. Index i holds entry i + 1.
  EXPECT_EQ(lines[0], Progress("   1/ 1000", "out\\many\\f0001.bin"));
  EXPECT_EQ(lines[8], Progress("   9/ 1000", "out\\many\\f0009.bin"));
  EXPECT_EQ(lines[9], Progress("  10/ 1000", "out\\many\\f0010.bin"));
  EXPECT_EQ(lines[99], Progress(" 100/ 1000", "out\\many\\f0100.bin"));
  EXPECT_EQ(lines[998], Progress(" 999/ 1000", "out\\many\\f0999.bin"));
  EXPECT_EQ(lines[999], Progress(" 1000/ 1000", "out\\many\\f1000.bin"));
  EXPECT_EQ(ReadWholeFile(dir.Join("out/many/f1000.bin")),
            std::string(1, static_cast<char>(1000)));
}

// A path of exactly 259 characters that names the archive only when its last
// character is kept.
std::string LongestArchivePath() {
  // 127 times "./" is 254 characters, and "a.arc" makes 259. Each "./" stays in the same
  // directory, so the path still names the archive; one character less would end in "a.ar", which
  // does not exist.
  std::string path;
  for (int i = 0; i < 127; ++i) path += "./";
  path += "a.arc";
  return path;
}

TEST(AnswerLines, LongestLineIsKeptWholeAndLongerOnesLoseOnlyTheirRest) {
  // The rows below add their endings and surplus right after the 259th character, so they test the
  // limit only while this length holds.
  ASSERT_EQ(LongestArchivePath().size(), 259u);
  // The surplus of a long line must be thrown away up to its line end. If it stayed in the input,
  // "never\read" or the run of z would be taken as the save path and the tree would differ. The CR
  // of a full line comes after the 259 characters and must not reach the next answer either.
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"259 characters and LF", LongestArchivePath() + "\nout\n0\n"},
      {"259 characters and CR LF", LongestArchivePath() + "\r\nout\r\n0\r\n"},
      {"a longer line", LongestArchivePath() + "never\\read\nout\n0\n"},
      {"a longer line and CR LF",
       LongestArchivePath() + std::string(500, 'z') + "\r\nout\r\n0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteArchive(dir, "a.arc", WorkedExampleEntries());
    const RunResult run = RunTool(dir, c.input);
    ExpectWorkedExampleExtracted(dir, run);
  }
}

TEST(AnswerLines, ArchivePathIsTakenAsTypedOrNotFound) {
  if (RunsUnderWine(ARCUNPACK_BINARY)) {
    GTEST_SKIP() << "Windows drops the trailing blank and finds the archive; "
                    "WindowsRun.WritesWhereWindowsResolvesTheNames holds its "
                    "answer";
  }
  // The path is used with its quotes and blanks, so " a.arc" and "\"a.arc\"" name files that do
  // not exist even though a.arc lies in the directory.
  const struct {
    const char* what;
    std::string input;
    std::string out;
  } cases[] = {
      {"a missing archive", "missing.arc\nout\n0\n", Prompts},
      {"a quoted path", "\"a.arc\"\nout\n0\n", Prompts},
      {"a blank before the path", " a.arc\nout\n0\n", Prompts},
      {"a blank after the path", "a.arc \nout\n0\n", Prompts},
      {"an empty archive path", "\nout\n0\n", Prompts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteArchive(dir, "a.arc", WorkedExampleEntries());
    const RunResult run = RunTool(dir, c.input);
    // The output stops where a good run would print the count line.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "[Error!] File Not Found!\n");
    EXPECT_EQ(run.exitStatus, 0);
    // The save path was answered as well, but out is not made when the archive cannot be opened.
    EXPECT_EQ(ListTree(dir.path()), "a.arc\n");
  }
}

TEST(FailedCopies, EveryCopyFailingStillEndsWithStatusOne) {
  TempDir dir;
  WriteArchive(dir, "a.arc", WorkedExampleEntries());
  // A file where the save directory should be: no directory, no copy.
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("blocker"), "in the way"));
  // The save path names an existing file, so neither blocker itself nor anything below it can
  // become a directory.
  const RunResult run = RunTool(dir, "a.arc\nblocker\n0\n");
  EXPECT_EQ(run.out, Prompts + CountLine("2") +
                         Progress("   1/   2", "blocker\\cg\\a.bmp") +
                         Progress("   2/   2", "blocker\\se\\b.wav"));
  // The directory that could not be made is told once, with the system's
  // own message ("Not a directory" here); each entry below it names it.
  // Only the reason is compared.
  const std::string refused = "cannot make the directory: ";
  std::string err = run.err;
  // Cuts the system's wording out of each refusal, as it may differ between systems. The search
  // goes on behind the phrase just handled, so the loop moves forward and ends.
  for (std::size_t at = err.find(refused); at != std::string::npos;
       at = err.find(refused, at + refused.size())) {
    // The count is the distance from the end of the phrase to the line feed, which stays: "cannot
    // make the directory: Not a directory\n" becomes "cannot make the directory: \n".
    err.erase(at + refused.size(), err.find('\n', at) - at - refused.size());
  }
  // One refusal for the directory although two entries need it, then one line per entry, then the
  // alert with the total of 2.
  EXPECT_EQ(err, "arcunpack: blocker\\: " + refused + "\n" +
                     NotExtracted("blocker\\cg\\a.bmp",
                                  "its directory was not made: blocker\\") +
                     NotExtracted("blocker\\se\\b.wav",
                                  "its directory was not made: blocker\\") +
                     NotExtractedAlert(2));
  EXPECT_EQ(run.exitStatus, 1);
  // The file in the way is neither replaced nor removed, and the next check shows that its
  // contents are unchanged.
  EXPECT_EQ(ListTree(dir.path()), "a.arc\nblocker\n");
  EXPECT_EQ(ReadWholeFile(dir.Join("blocker")), "in the way");
}

// A file-size limit below the second entry's length makes its write fail.
TEST(FailedCopies, WriteFailureIsAlertedAndTheRunGoesOn) {
  if (RunsUnderWine(ARCUNPACK_BINARY)) {
    GTEST_SKIP() << "under wine the limit must stay above wine's own files "
                    "and the runtime words the failed write; "
                    "WindowsRun.WriteFailureIsAlertedAndTheRunGoesOn holds "
                    "its answer";
  }
  TempDir dir;
  // The first and third entries have 5 bytes each and fit under the limit of 500; the middle one
  // has 1000. The archive is itself longer than 500 bytes, but it is written here, before the
  // limited run, which has only to read it.
  WriteArchive(dir, "a.arc",
               {{"cg\\one.bin", "first"},
                {"cg\\two.bin", std::string(1000, 't')},
                {"cg\\three.bin", "third"}});
  RunLimits limits;
  limits.fileSizeLimit = 500;
  const RunResult run = RunWithLimits(ARCUNPACK_BINARY, dir.path(),
                                      "a.arc\nout\n0\n", limits);
  EXPECT_EQ(run.out, Prompts + CountLine("3") +
                         Progress("   1/   3", "out\\cg\\one.bin") +
                         Progress("   2/   3", "out\\cg\\two.bin") +
                         Progress("   3/   3", "out\\cg\\three.bin"));
  // The system's reason comes first on the entry's own line, then the write alert, then the total
  // at the end of the run.
  EXPECT_EQ(run.err,
            NotExtracted("out\\cg\\two.bin", "the write failed: File too large") +
                "[Error] Write Failed!\n" + NotExtractedAlert(1));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/one.bin")), "first");
  // The part that fitted is left on disk: exactly 500 of the 1000 bytes.
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/two.bin")), std::string(500, 't'));
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/three.bin")), "third");
}

// The end of an entry is its offset plus its size in 32 bits. With an end of 30 below the offset
// of 46 there is no range to copy, so the entry gets its progress line and its directory, but no
// file.
TEST(FailedCopies, EntryWhoseEndWrapsBelowItsOffsetWritesNothing) {
  TempDir dir;
  std::string bytes = WorkedExample();
  // Entry 0's size field: 46 + 0xFFFFFFF0 wraps to 30.
  bytes.replace(archive_writer::PlaceOf(WorkedExampleEntries(), 0).sizeField,
                4, std::string("\xf0\xff\xff\xff", 4));
  // Four bytes replaced four, so everything behind the size field keeps its place and the second
  // entry can still be read.
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("a.arc"), bytes));
  const RunResult run = RunTool(dir, "a.arc\nout\n0\n");
  EXPECT_EQ(run.out, Prompts + CountLine("2") +
                         Progress("   1/   2", "out\\cg\\a.bmp") +
                         Progress("   2/   2", "out\\se\\b.wav"));
  EXPECT_EQ(run.exitStatus, 1);
  // out/cg/ is there without a.bmp, and out/se/b.wav shows that the bad entry did not stop the
  // run.
  EXPECT_EQ(ListTree(dir.path()),
            "a.arc\nout/\nout/cg/\nout/se/\nout/se/b.wav\n");
}

TEST(SampleArchive, ExtractsIntoTheTreeItsGeneratorDescribes) {
  TempDir dir;
  // The sample is read from where it lies, so no a.arc shows up in the tree below. Its path goes
  // in as an answer line and must therefore fit in the 259 characters such a line keeps.
  const RunResult run =
      RunTool(dir, std::string(SAMPLE_ARCHIVE) + "\nout\n0\n");
  // 表紙 is 95 5C 8E 86: its 0x5C must not cut the name.
  const std::string cover = "scenario\\\x95\x5c\x8e\x86.txt";
  // Progress lines repeat the name's bytes as stored in the archive, in Shift_JIS.
  EXPECT_EQ(run.out, Prompts + CountLine("6") +
                         Progress("   1/   6", "out\\readme.txt") +
                         Progress("   2/   6", "out\\cg\\title.bmp") +
                         Progress("   3/   6", "out\\cg\\chara\\face01.bmp") +
                         Progress("   4/   6", "out\\se\\click.wav") +
                         Progress("   5/   6", "out\\" + cover) +
                         Progress("   6/   6", "out\\scenario\\chapter1.txt"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 1);
  // On disk the same name is UTF-8: E8 A1 A8 E7 B4 99 for the two characters. Its first byte sorts
  // after the "c" of chapter1.txt, although its entry comes earlier in the archive.
  EXPECT_EQ(ListTree(dir.path()),
            "out/\nout/cg/\nout/cg/chara/\nout/cg/chara/face01.bmp\n"
            "out/cg/title.bmp\nout/readme.txt\nout/scenario/\n"
            "out/scenario/chapter1.txt\nout/scenario/\xe8\xa1\xa8\xe7\xb4\x99.txt\n"
            "out/se/\nout/se/click.wav\n");
  EXPECT_EQ(ReadWholeFile(dir.Join("out/scenario/\xe8\xa1\xa8\xe7\xb4\x99.txt")),
            "The cover page of the scenario.\n");
  // 2 letters, 4 zero bytes and 21 characters of text make 27; the length is passed because the
  // literal holds zeros.
  EXPECT_EQ(ReadWholeFile(dir.Join("out/cg/title.bmp")),
            std::string("BM\0\0\0\0 title picture bytes\n", 27));
}

}  // namespace
