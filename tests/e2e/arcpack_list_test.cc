// SPDX-License-Identifier: MIT
// --list as scripts read it (lines that read back to one name each, -0,
// --json), --test, and the messages both give for what is no archive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/json_line.h"
#include "support/run_binary.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;

RunResult Arcpack(const TempDir& dir, const std::vector<std::string>& args) {
  return RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
}

std::vector<std::string> Lines(const std::string& text, char end = '\n') {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) {
      lines.push_back(text.substr(start) + "<no end>");
      break;
    }
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

// Undoes --list's escapes: "\\" is a backslash, "\xHH" a byte. Anything
// else after a backslash fails the test.
std::string Unescaped(const std::string& shown) {
  std::string name;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      name += shown[i];
    } else if (i + 1 < shown.size() && shown[i + 1] == '\\') {
      name += '\\';
      ++i;
    } else if (i + 3 < shown.size() && shown[i + 1] == 'x') {
      name += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      ADD_FAILURE() << "a lone backslash in " << shown;
    }
  }
  return name;
}

// A directory "a" holding "x1b.txt", and a file "a<ESC>.txt": with the
// backslash doubled, each line reads back to its own name.
TEST(ArcpackList, EveryLineReadsBackToItsStoredName) {
  const std::vector<std::string> names = {
      "a\\x1b.txt", "a\x1b.txt", "b\\\\c.txt", "d\\\x7f\\e\n.txt", "plain.txt"};
  std::vector<Entry> entries;
  for (const std::string& name : names) entries.push_back({name, "x"});
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("odd.arc"),
                                        BuildArchive(entries)));
  const ScopedLocale locale("C.UTF-8");
  const RunResult list = Arcpack(dir, {"--list", "odd.arc"});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  const std::vector<std::string> lines = Lines(list.out);
  ASSERT_EQ(lines.size(), names.size()) << list.out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    ASSERT_GT(lines[i].size(), 28u);
    EXPECT_EQ(Unescaped(lines[i].substr(28)), names[i]);
  }
  EXPECT_NE(lines[0], lines[1]);
  EXPECT_EQ(list.err, "");
  const RunResult verbose = Arcpack(dir, {"-tv", "odd.arc"});
  EXPECT_EQ(verbose.out, list.out);
  EXPECT_EQ(verbose.err, "5 entries\n");
}

// Names alone, raw, each ended by a zero: what xargs -0 takes.
TEST(ArcpackList, NullEndedNamesAreRawBytesInTheLocalesEncoding) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("game.arc"),
      BuildArchive({{"cg\\\x95\x5c\x8e\x86.bmp", "1"},  // 表紙
                    {"odd\nname\\x.txt", "2"}})));
  const ScopedLocale locale("C.UTF-8");
  for (const char* option : {"-0", "--null"}) {
    SCOPED_TRACE(option);
    const RunResult run = Arcpack(dir, {"-t", option, "game.arc"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, std::string("cg\\\xe8\xa1\xa8\xe7\xb4\x99.bmp\0"
                                   "odd\nname\\x.txt\0",
                                   29));
    EXPECT_EQ(run.err, "");
  }
}

// 0x80 and 0xA0 are no characters of code page 932: shown as "\xHH", they
// no longer list as the real "bad??.txt", in lines or NUL-ended; and a
// backslash that would read as an escape is doubled in the latter.
TEST(ArcpackList, BytesThatAreNoCharacterListApartFromOthers) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("odd.arc"),
      BuildArchive({{"bad\x80\xa0.txt", "1"},
                    {"bad??.txt", "2"},
                    {"bad\\x80\\xa0.txt", "3"},
                    {"d\\\x80\\\\e.txt", "4"},
                    {"\x95\x5c\x81 x.txt", "5"}})));  // 表, a stray lead
  const ScopedLocale locale("C.UTF-8");
  const RunResult lines = Arcpack(dir, {"-t", "odd.arc"});
  ASSERT_EQ(lines.exitStatus, 0) << lines.err;
  std::vector<std::string> names;
  for (const std::string& line : Lines(lines.out)) {
    ASSERT_GT(line.size(), 28u);
    names.push_back(line.substr(28));
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "bad\\x80\\xa0.txt", "bad??.txt",
                       "bad\\\\x80\\\\xa0.txt", "d\\\\\\x80\\\\\\\\e.txt",
                       "\xe8\xa1\xa8\\x81 x.txt"}));
  const RunResult nulls = Arcpack(dir, {"-t", "-0", "odd.arc"});
  ASSERT_EQ(nulls.exitStatus, 0) << nulls.err;
  EXPECT_EQ(Lines(nulls.out, '\0'),
            (std::vector<std::string>{
                "bad\\x80\\xa0.txt", "bad??.txt",
                "bad\\\\x80\\\\xa0.txt", "d\\\\\\x80\\\\\\e.txt",
                "\xe8\xa1\xa8\\x81 x.txt"}));
  // -x writes every entry the NAME takes, each in a file of its own.
  ASSERT_EQ(Arcpack(dir, {"-x", "odd.arc", "out", "bad*"}).exitStatus, 0);
}

TEST(ArcpackList, JsonLinesParseBackToTheIndex) {
  const std::vector<Entry> entries = {
      {"readme.txt", "read me"},
      {"cg\\\x95\x5c\x8e\x86.bmp", "BM"},   // has a UTF-8 form
      {"se\\\"q\"\x1b.wav", "W"},          // quotes and a control byte
      {"ok\\\xa0zz.txt", "Z"},             // 0xA0: no character at all
  };
  TempDir dir;
  const std::string bytes = BuildArchive(entries);
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"), bytes));
  // Any locale: the names are UTF-8.
  const ScopedLocale locale("C");
  const RunResult run = Arcpack(dir, {"--list", "--json", "game.arc"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), entries.size()) << run.out;
  const std::string expectedNames[] = {"readme.txt",
                                       "cg\\\xe8\xa1\xa8\xe7\xb4\x99.bmp",
                                       "se\\\"q\"\x1b.wav", ""};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    JsonObject object;
    ASSERT_TRUE(ReadJsonLine(lines[i], &object));
    const std::size_t field = archive_writer::PlaceOf(entries, i).offsetField;
    EXPECT_EQ(object["number"].number, i + 1);
    EXPECT_EQ(object["offset"].number, archive_writer::FieldAt(bytes, field));
    EXPECT_EQ(object["size"].number, entries[i].data.size());
    if (i < 3) {
      EXPECT_EQ(object["name"].kind, JsonValue::Kind::String);
      EXPECT_EQ(object["name"].text, expectedNames[i]);
      EXPECT_EQ(object.count("stored_hex"), 0u);
    } else {
      EXPECT_EQ(object["name"].kind, JsonValue::Kind::Null);
      EXPECT_EQ(object["stored_hex"].text, "6f6b5ca07a7a2e747874");
    }
    EXPECT_EQ(object.count("past_end"), 0u);
  }
}

// An archive cut inside its data: --list shows every entry it has, marks
// those cut off, and fails; --test says the same and writes nothing.
TEST(ArcpackList, CutArchiveIsMarkedAndFailsListAndTest) {
  const std::string whole =
      BuildArchive({{"one.txt", "11111"}, {"two.txt", "22222"}});
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("whole.arc"), whole));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("cut.arc"),
                                        whole.substr(0, whole.size() - 3)));
  const RunResult sound = Arcpack(dir, {"--test", "whole.arc"});
  EXPECT_EQ(sound.exitStatus, 0) << sound.err;
  EXPECT_EQ(sound.out + sound.err, "");

  const std::string cutLine =
      "arcpack: cut.arc, entry 2 (two.txt): its bytes run past the end of the "
      "archive\n";
  const RunResult list = Arcpack(dir, {"--list", "cut.arc"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(Lines(list.out).size(), 2u);
  EXPECT_EQ(list.err, cutLine);
  const RunResult json = Arcpack(dir, {"--list", "--json", "cut.arc"});
  EXPECT_EQ(json.exitStatus, 1);
  JsonObject second;
  ASSERT_TRUE(ReadJsonLine(Lines(json.out).at(1), &second)) << json.out;
  EXPECT_EQ(second["past_end"].kind, JsonValue::Kind::True);

  const RunResult test = Arcpack(dir, {"--test", "cut.arc"});
  EXPECT_EQ(test.exitStatus, 1);
  EXPECT_EQ(test.out, "");
  EXPECT_EQ(test.err,
            "arcpack: cut.arc, entry 2 (two.txt): the archive ends inside the "
            "entry\n");
  EXPECT_EQ(ListTree(dir.path()), "cut.arc\nwhole.arc\n");
}

// Each fault of an entry is one line of its own; a sound entry beside
// them none.
TEST(ArcpackTest, TellsEachProblemOfEachEntry) {
  std::vector<Entry> entries = {{"fine.txt", "f"},
                                {"up\\..\\..\\x.txt", "u"},
                                {"cg\\NUL.txt", "n"},
                                {"in.txt", "i"},
                                {"far.txt", "r"}};
  std::string bytes = BuildArchive(entries);
  // Entry 4 points into the index; entry 5 ends past 4 GiB.
  std::size_t at = 3;
  std::vector<std::size_t> fields;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    at += i == 0 ? 5 : 4;
    fields.push_back(at);
    at += 8 + entries[i].name.size() + 1;
  }
  std::string field;
  archive_writer::AppendField(&field, 10);
  bytes.replace(fields[3], 4, field);
  field.clear();
  archive_writer::AppendField(&field, 0xFFFFFFF0u);
  archive_writer::AppendField(&field, 0x20);
  bytes.replace(fields[4], 8, field);
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("bad.arc"), bytes));
  const RunResult run = Arcpack(dir, {"--test", "-v", "bad.arc"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err,
      "arcpack: bad.arc, entry 2 (up\\..\\..\\x.txt): stored name holds a '..' "
      "component (0x5C trail bytes count as backslashes), so unpacking would "
      "skip it\n"
      "arcpack: bad.arc, entry 3 (cg\\NUL.txt): names a device on Windows "
      "(CON, NUL, COM1 and the like), so unpacking there would skip it\n"
      "arcpack: bad.arc, entry 4 (in.txt): its bytes begin inside the index\n"
      "arcpack: bad.arc, entry 5 (far.txt): the range ends before it starts\n"
      "5 entries\n");
}

// What is no archive is named for what it is, with the system's reason.
TEST(ArcpackList, NamesWhatIsNoArchive) {
  TempDir dir;
  ASSERT_TRUE(MakeDir(dir.Join("tree")));
  const struct {
    std::string archive;
    std::string why;
  } cases[] = {
      {"none.arc", "cannot open the archive: No such file or directory"},
      {"tree", "is a directory"},
      {"/dev/null", "not a regular file, so its entries' ranges cannot be "
                    "checked"},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"--list", "--test"}) {
      SCOPED_TRACE(std::string(mode) + " " + c.archive);
      const RunResult run = Arcpack(dir, {mode, c.archive});
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "arcpack: " + c.archive + ": " + c.why + "\n");
    }
  }
}

// A full disk behind standard output is no success, whatever was written
// there: lines, names, help, or an archive.
TEST(ArcpackList, WriteErrorOnStandardOutputEndsWithTwo) {
  TempDir dir;
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("game.arc"),
                                        BuildArchive({{"a.txt", "a"}})));
  for (const char* command :
       {"--list game.arc", "-t --json game.arc", "-t -0 game.arc",
        "-xv game.arc out", "--help", "--version", "out -"}) {
    SCOPED_TRACE(command);
    const RunResult run = RunWithInput(
        "/bin/sh", dir.path(), "",
        {"-c", std::string("exec \"$0\" ") + command + " >/dev/full",
         ARCPACK_BINARY});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err,
              "arcpack: standard output: cannot write: No space left on "
              "device\n");
  }
}

}  // namespace
