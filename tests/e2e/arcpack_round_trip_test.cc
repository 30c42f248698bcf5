// SPDX-License-Identifier: MIT
// arcpack and arcunpack together, as a modder uses them: pack a tree and
// unpack it, unpack the sample and repack it like the original.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"
#include "pack/pack_tree.h"
#include "support/run_binary.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace {

using pack_tree::File;

// Runs the two binaries as child processes in a temporary directory and judges them by exit
// status, captured output and the files left behind. Archives are either packed from a tree
// written here or built with archive_writer, so a test can alter one index field and know where it
// stands. The sample tests share a fixture that unpacks the sample first; a test may then edit
// that tree before it calls Repack. A failed ASSERT in WriteTree ends that helper, not the test
// calling it.
void WriteTree(const std::string& root, const std::vector<File>& files) {
  mkdir(root.c_str(), 0777);
  ASSERT_TRUE(pack_tree::Write(root, files));
}

// Every file below `root` with its bytes, directories marked.
std::string TreeWithBytes(const std::string& root) {
  std::string all;
  const std::string listing = ListTree(root);
  // Relies on a newline after the last name too: without it, find gives npos, end + 1 wraps to 0
  // and the loop starts over.
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = listing.find('\n', start);
    const std::string name = listing.substr(start, end - start);
    all += name + "\n";
    // A trailing slash marks a directory, which has no bytes to read, so just its name enters the
    // result.
    if (name.back() != '/') all += ReadWholeFile(root + "/" + name) + "\n";
    start = end + 1;
  }
  return all;
}

// Standard input stays empty, since arcpack gets its whole request from args. Relative paths in
// args are resolved in dir, where the tests then look for the archive.
RunResult Pack(const std::string& dir, const std::vector<std::string>& args) {
  return RunWithInput(ARCPACK_BINARY, dir, "", args);
}

// arcunpack is driven by answers instead of arguments: the archive, the directory to save to and
// then 0, one per line.
RunResult Unpack(const std::string& dir, const std::string& archive,
                 const std::string& save) {
  return RunWithInput(ARCUNPACK_BINARY, dir, archive + "\n" + save + "\n0\n");
}

// Names whose code page 932 form holds 0x5C trail bytes: ソ (83 5C),
// 表 (95 5C), 能 (94 5C), 十 (8F 5C), 予 (97 5C).
TEST(ArcpackRoundTrip, ATreeComesBackByteForByte) {
  TempDir dir;
  // The third file needs its explicit length of 8: made from the bare literal, the string would
  // end at its first byte, a NUL. The others add a CR LF pair, an empty file, two dots inside a
  // name, and 70000 bytes, which is more than 64 KiB.
  const std::vector<File> files = {
      {"readme.txt", "read me\r\n"},
      {"ソフト/表紙.txt", "cover"},
      {"ソフト/能力/十字.bin", std::string("\0\x5c\xff\x00zero", 8)},
      {"予定/a..b.txt", ""},
      {"cg/chara/face01.bmp", std::string(70000, 'F')},
      {"cg/title.bmp", "BM title"},
  };
  WriteTree(dir.Join("tree"), files);
  const RunResult pack = Pack(dir.path(), {"tree", "game.arc"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  EXPECT_EQ(pack.out, "") << "no progress lines without a terminal";
  EXPECT_EQ(pack.err, "");

  const RunResult unpack = Unpack(dir.path(), "game.arc", "out");
  // A completed arcunpack run ends with status 1, so 0 would fail here. The comparison of the two
  // trees below shows that the files did come out.
  ASSERT_EQ(unpack.exitStatus, 1) << unpack.err;
  EXPECT_EQ(unpack.err, "");
  EXPECT_EQ(TreeWithBytes(dir.Join("out")), TreeWithBytes(dir.Join("tree")));
}

// googletest builds a new fixture object for each test, so each gets its own dir_ with a freshly
// unpacked sample and can edit it without affecting the others.
class ArcpackSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult unpack = Unpack(dir_.path(), SAMPLE_ARCHIVE, "sample");
    ASSERT_EQ(unpack.exitStatus, 1) << unpack.err;
    original_ = ReadWholeFile(SAMPLE_ARCHIVE);
    // With an empty original_, the unchanged repack would pass against an empty new.arc.
    ASSERT_FALSE(original_.empty());
  }

  // Options in extra go before the two paths. The status is checked with EXPECT because ASSERT
  // returns without a value and does not compile in a function returning a string; a failed run
  // therefore still reaches the read.
  std::string Repack(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--like", SAMPLE_ARCHIVE};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("sample");
    args.push_back("new.arc");
    const RunResult run = Pack(dir_.path(), args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return ReadWholeFile(dir_.Join("new.arc"));
  }

  TempDir dir_;
  std::string original_;
};

TEST_F(ArcpackSampleTest, RepackedUnchangedItIsTheOriginal) {
  // Comparing inside EXPECT_TRUE keeps two binary archives out of the failure message, where
  // EXPECT_EQ would print them.
  EXPECT_TRUE(Repack() == original_);
}

// Entry 4 of 6 (se\click.wav) grows by 3 bytes: its size field, the offset
// fields of entries 5 and 6, and its data change; nothing else does.
TEST_F(ArcpackSampleTest, AnEditedFileChangesOnlyItsEntryAndLaterOffsets) {
  const std::string edited = "RIFF a longer click sound\n";
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("sample/se/click.wav"), edited));
  const std::string repacked = Repack();
  // The new text has 26 bytes and the old one 23, so the archive must grow by exactly 3.
  ASSERT_EQ(repacked.size(), original_.size() + edited.size() - 23);

  // Where each entry's fields stand in the sample's index.
  const std::vector<archive_writer::Entry> sample = fixtures::SampleEntries();
  // The places below are computed from these entries, so they hold for original_ only if the
  // entries rebuild the sample byte for byte.
  ASSERT_TRUE(archive_writer::BuildArchive(sample) == original_);
  ASSERT_EQ(sample.size(), 6u);
  // The edit changes no name, so the index keeps its length and one set of places serves both
  // archives.
  std::vector<archive_writer::Place> places;
  for (std::size_t i = 0; i < 6; ++i) {
    places.push_back(archive_writer::PlaceOf(sample, i));
  }
  const std::size_t indexEnd = archive_writer::IndexLength(sample);
  for (std::size_t i = 0; i < 6; ++i) {
    using archive_writer::FieldAt;
    const archive_writer::Place& at = places[i];
    const std::uint32_t offset = FieldAt(original_, at.offsetField);
    const std::uint32_t size = FieldAt(original_, at.sizeField);
    const std::uint32_t newOffset = FieldAt(repacked, at.offsetField);
    const std::uint32_t newSize = FieldAt(repacked, at.sizeField);
    // Entry 4 starts where it did, because only the data behind it moves: it stays at 275, while
    // entry 5 goes from 298 to 301 and entry 6 from 330 to 333.
    EXPECT_EQ(newOffset, i <= 3 ? offset : offset + 3) << "entry " << i + 1;
    EXPECT_EQ(newSize, i == 3 ? 26u : size) << "entry " << i + 1;
    // The data is cut out by the new index's own offset and size, so a wrong field shows up here
    // as wrong bytes too.
    const std::string data = repacked.substr(newOffset, newSize);
    EXPECT_EQ(data, i == 3 ? edited : original_.substr(offset, size))
        << "entry " << i + 1;
  }
  // Outside the fields that had to change, the index is the original's.
  std::string index = repacked.substr(0, indexEnd);
  std::string expectedIndex = original_.substr(0, indexEnd);
  // Masks the same four bytes in both copies: the size of entry 4 (i = 3), then the offsets of
  // entries 5 and 6. What is left must match, names and the fields of entries 1 to 3 included.
  for (std::size_t i = 3; i < 6; ++i) {
    const std::size_t field =
        i == 3 ? places[i].sizeField : places[i].offsetField;
    index.replace(field, 4, "____");
    expectedIndex.replace(field, 4, "____");
  }
  EXPECT_TRUE(index == expectedIndex);
}

TEST_F(ArcpackSampleTest, AddAppendsNewFilesAtTheEnd) {
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("sample/se/new.wav"), "new"));
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("sample/added.txt"), "add"));
  // The tree now has two files the original lacks, and a repack without --add refuses such files.
  const std::string repacked = Repack({"--add"});
  const RunResult list = Pack(dir_.path(), {"--list", "-v", "new.arc"});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  const std::string unpackedAgain = dir_.Join("again");
  ASSERT_EQ(Unpack(dir_.path(), "new.arc", "again").exitStatus, 1);
  EXPECT_EQ(TreeWithBytes(unpackedAgain), TreeWithBytes(dir_.Join("sample")));
  // The original's six first, then the new ones, root first.
  EXPECT_NE(list.out.find("    7 "), std::string::npos);
  // chapter1.txt is the sixth and last original entry, so names listed after it are additions.
  // Four backslashes in the literal are two in the output, where the list doubles the stored one.
  EXPECT_LT(list.out.find("scenario\\\\chapter1.txt"),
            list.out.find("added.txt"));
  EXPECT_LT(list.out.find("added.txt"), list.out.find("se\\\\new.wav"));
  EXPECT_EQ(list.err, "8 entries\n");
}

// Through a pipe as on a terminal: a UTF-8 locale gets UTF-8 names, one
// that shows ASCII alone the bytes of the names unpacking makes, escaped.
TEST_F(ArcpackSampleTest, ListsEveryEntryInTheLocalesEncoding) {
  if (RunsUnderWine(ARCPACK_BINARY)) {
    GTEST_SKIP() << "Windows shows the names in its ANSI code page (932), "
                    "whatever the locale";
  }
  // The name is 表紙, two characters of three UTF-8 bytes each. In the C locale each byte is printed
  // as four characters, so the six bytes show as 24.
  const struct {
    const char* locale;
    std::string name;
  } cases[] = {{"C.UTF-8", "\xe8\xa1\xa8\xe7\xb4\x99"},
               {"C", "\\xe8\\xa1\\xa8\\xe7\\xb4\\x99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Needs a name to last until the end of the round: an unnamed temporary would be gone before
    // arcpack starts.
    const ScopedLocale locale(c.locale);
    const RunResult list = Pack(dir_.path(), {"--list", SAMPLE_ARCHIVE});
    ASSERT_EQ(list.exitStatus, 0) << list.err;
    // The columns are number, offset, size and name. Entry 1's data starts at 173, where the index
    // ends, and each later offset is the one before plus its size: 173 + 53 = 226, 226 + 27 = 253.
    EXPECT_EQ(list.out,
              "    1        173         53 readme.txt\n"
              "    2        226         27 cg\\\\title.bmp\n"
              "    3        253         22 cg\\\\chara\\\\face01.bmp\n"
              "    4        275         23 se\\\\click.wav\n"
              "    5        298         32 scenario\\\\" + c.name + ".txt\n"
              "    6        330         13 scenario\\\\chapter1.txt\n");
    EXPECT_EQ(list.err, "");
  }
}

// An original from elsewhere may hold an entry whose range begins inside
// its index. Repacked, that entry keeps the bytes unpacking gives it, put
// after the new index, and --like says so in --test's words.
TEST(ArcpackRoundTrip, AnEntryInsideTheOriginalsIndexIsToldAndKept) {
  const std::vector<archive_writer::Entry> entries = {
      {"fine.txt", "fine"}, {"in.txt", "inner"}, {"last.txt", "last"}};
  // Entry 2's offset becomes 3 while its size stays 5, so it now names bytes 3 to 7 of the archive
  // instead of the word inner.
  const std::string original = archive_writer::WithField(
      archive_writer::BuildArchive(entries),
      archive_writer::PlaceOf(entries, 1).offsetField, 3);
  const std::string told =
      "arcpack: original.arc, entry 2 (in.txt): its bytes begin inside the "
      "index";
  const std::string kept =
      told + "; kept: the new archive holds the bytes it unpacks to\n";
  // The note depends on the odd range being used: a file from the tree replaces it and --prune
  // drops the entry, so those two rows do not expect it. -q silences the note and leaves the bytes
  // the same.
  const struct {
    const char* label;
    std::vector<File> files;
    std::vector<std::string> options;
    std::string err;
    std::string inner;  // in.txt's bytes in the new archive; "": none
  } cases[] = {
      {"copied from the original", {{"fine.txt", "edited"}}, {}, kept,
       original.substr(3, 5)},
      {"quietly", {{"fine.txt", "edited"}}, {"-q"}, "", original.substr(3, 5)},
      {"given by a file", {{"in.txt", "mine"}}, {}, "", "mine"},
      {"pruned", {{"fine.txt", "edited"}}, {"--prune"},
       "arcpack: original.arc, entry 2 (in.txt): dropped: no file under the "
       "directory gives it (--prune)\n"
       "arcpack: original.arc, entry 3 (last.txt): dropped: no file under the "
       "directory gives it (--prune)\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(dir.Join("original.arc"), original));
    const RunResult test = Pack(dir.path(), {"--test", "original.arc"});
    // The row's options go to the repack alone, so --test fails with the same words in every row,
    // the quiet one included.
    EXPECT_EQ(test.exitStatus, 1);
    EXPECT_EQ(test.err, told + "\n");
    WriteTree(dir.Join("tree"), c.files);
    std::vector<std::string> args = {"--like", "original.arc"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"tree", "new.arc"});
    const RunResult repack = Pack(dir.path(), args);
    EXPECT_EQ(repack.exitStatus, 0) << repack.err;
    EXPECT_EQ(repack.err, c.err);
    // Passing --test shows that no entry of the new archive begins inside its index any more.
    const RunResult again = Pack(dir.path(), {"--test", "new.arc"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    ASSERT_EQ(Pack(dir.path(), {"-x", "new.arc", "out"}).exitStatus, 0);
    // An empty inner marks the --prune row, where fine.txt alone survives. In the other rows
    // last.txt has no file in the tree and must come from the original.
    if (c.inner.empty()) {
      EXPECT_EQ(ListTree(dir.Join("out")), "fine.txt\n");
    } else {
      EXPECT_EQ(ReadWholeFile(dir.Join("out/in.txt")), c.inner);
      EXPECT_EQ(ReadWholeFile(dir.Join("out/last.txt")), "last");
    }
  }
}

// --test and --like draw the index's end at one place: entry 1's offset.
TEST(ArcpackRoundTrip, TestAndLikeAgreeWhereTheIndexEnds) {
  const std::vector<archive_writer::Entry> entries = {{"fine.txt", "fine"},
                                                      {"in.txt", "inner"}};
  const std::uint32_t indexEnd =
      static_cast<std::uint32_t>(archive_writer::IndexLength(entries));
  const archive_writer::Place in = archive_writer::PlaceOf(entries, 1);
  // The data behind the index is "fineinner", 9 bytes. Offset indexEnd with size 5 reads "finei",
  // which overlaps entry 1 and is accepted; one byte earlier takes in the index's last byte and is
  // told. An empty entry has no bytes to lie inside, so its offset of 3 passes.
  const struct {
    const char* label;
    std::uint32_t offset;
    std::uint32_t size;
    bool inside;
  } cases[] = {
      {"its last byte", indexEnd - 1, 5, true},
      {"where it ends", indexEnd, 5, false},
      {"an empty entry in the header", 3, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_TRUE(archive_writer::WriteFile(
        dir.Join("original.arc"),
        archive_writer::WithField(
            archive_writer::WithField(archive_writer::BuildArchive(entries),
                                      in.offsetField, c.offset),
            in.sizeField, c.size)));
    // in.txt is kept out of the tree so that --like must take it from the original; a file in its
    // place would suppress the note.
    WriteTree(dir.Join("tree"), {{"fine.txt", "fine"}});
    const RunResult test = Pack(dir.path(), {"--test", "original.arc"});
    EXPECT_EQ(test.exitStatus, c.inside ? 1 : 0) << test.err;
    const RunResult repack =
        Pack(dir.path(), {"--like", "original.arc", "tree", "new.arc"});
    EXPECT_EQ(repack.exitStatus, 0) << repack.err;
    // The repack succeeds either way, so its agreement with --test is read from the message, not
    // the status.
    EXPECT_EQ(repack.err.find("its bytes begin inside the index") !=
                  std::string::npos,
              c.inside)
        << repack.err;
  }
}

}  // namespace

namespace {

// A stored name cannot retitle the terminal or forge a line of the list.
TEST(ArcpackList, ShowsControlBytesInStoredNamesEscaped) {
  TempDir dir;
  // The first name carries a terminal title sequence, from ESC to BEL; the second holds a line
  // feed and a DEL.
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("odd.arc"),
      archive_writer::BuildArchive({{"cg\\\x1b]0;x\x07.bmp", "a"},
                                    {"se\\a\nb\x7f.wav", "b"}})));
  const ScopedLocale locale("C.UTF-8");
  const RunResult list =
      RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--list", "odd.arc"});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  // The line feed is shown as \x0a, so two entries stay two lines. Stored backslashes are doubled,
  // which leaves a single one free to mark an escape.
  EXPECT_EQ(list.out,
            "    1         54          1 cg\\\\\\x1b]0;x\\x07.bmp\n"
            "    2         55          1 se\\\\a\\x0ab\\x7f.wav\n");
}

}  // namespace
