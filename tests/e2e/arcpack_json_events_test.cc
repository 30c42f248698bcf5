// SPDX-License-Identifier: MIT
// arcpack -x --json through the real binary: one JSON object per event and
// line on standard output, each entry's outcome with its fault's kind, its
// words and the system's error, the same with one writer or several.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/json_line.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using archive_writer::BuildArchive;

// Adds no mode of its own, since the tests below also run --test, -d and the making of an archive.
RunResult Arcpack(const TempDir& dir, const std::vector<std::string>& args) {
  return RunWithInput(ARCPACK_BINARY, dir.path(), "", args);
}

// Splits the output at line feeds and parses each line as an object of its own, keeping their
// order, so that the tests can address events by index. The last line needs its line feed too.
std::vector<JsonObject> Events(const std::string& out) {
  std::vector<JsonObject> events;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    EXPECT_NE(end, std::string::npos) << "a line without its end";
    // The check above does not end the function, since one that returns a value cannot use the
    // fatal kind. Without this break, end + 1 would wrap round to 0 and the loop would start again
    // from the first line.
    if (end == std::string::npos) break;
    JsonObject object;
    EXPECT_TRUE(ReadJsonLine(out.substr(at, end - at), &object))
        << out.substr(at, end - at);
    // A line that failed to parse is added as well, so later events keep their index and the count
    // still matches the lines.
    events.push_back(object);
    at = end + 1;
  }
  return events;
}

// Whatever is not a string reads as "(null)", a number as much as a null, so tests that need a
// real null look at the kind instead.
std::string Text(JsonObject& object, const char* key) {
  return object[key].kind == JsonValue::Kind::String ? object[key].text
                                                     : "(null)";
}

class ArcpackJsonEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archive_writer::WriteFile(
        dir_.Join("game.arc"), BuildArchive({
                                   {"a.txt", "hello"},
                                   {"..\\up.txt", "x"},
                                   {"blocked\\c.txt", "c"},
                                   {"old.txt", "new"},
                                   {"isdir", "d"},
                               })));
  }
  // A directory to unpack into: a file where a directory must go, an old
  // file, a directory where a file must go.
  std::string Prepared(const std::string& name) {
    const std::string out = dir_.Join(name);
    EXPECT_TRUE(MakeDir(out));
    EXPECT_TRUE(archive_writer::WriteFile(out + "/blocked", "a file"));
    EXPECT_TRUE(archive_writer::WriteFile(out + "/old.txt", "old"));
    EXPECT_TRUE(MakeDir(out + "/isdir"));
    return out;
  }
  // The framework builds a new fixture object for each test, so no test sees the files of another.
  TempDir dir_;
};

TEST_F(ArcpackJsonEvents, EachOutcomeIsALineWithItsKindAndTheSystemsError) {
  // The texts compared below are the system's own words, such as "Not a directory".
  if (RunsUnderWine(ARCPACK_BINARY)) GTEST_SKIP() << "POSIX errors";
  std::string first;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    // Each number of writers gets its own directory, because a run changes what it finds: old.txt
    // is replaced and a.txt appears.
    Prepared(std::string("out") + jobs);
    const RunResult run = Arcpack(
        dir_, {"-x", "--json", "-j", jobs, "game.arc", std::string("out") + jobs});
    EXPECT_EQ(run.exitStatus, 1);
    // Every event is on standard output, none of the lines on stderr.
    EXPECT_EQ(run.err, "");
    std::vector<JsonObject> events = Events(run.out);
    // Five entries give one event each, the directory that could not be made adds one, and "done"
    // closes the list: seven. A shorter list stops the test here, before the indexing below.
    ASSERT_EQ(events.size(), 7u) << run.out;
    const std::string out = std::string("out") + jobs;
    EXPECT_EQ(Text(events[0], "event"), "written");
    EXPECT_EQ(Text(events[0], "name"), "a.txt");
    EXPECT_EQ(Text(events[0], "path"), out + "/a.txt");
    EXPECT_EQ(events[0]["bytes"].number, 5u);

    EXPECT_EQ(Text(events[1], "event"), "failed");
    EXPECT_EQ(Text(events[1], "name"), "..\\up.txt");
    // A refused name has no place on disk, so the path is null; the error is null too, as no
    // system error lies behind the refusal.
    EXPECT_EQ(events[1]["path"].kind, JsonValue::Kind::Null);
    EXPECT_EQ(Text(events[1], "kind"), "leads-outside");
    EXPECT_EQ(Text(events[1], "text"), "the name leads outside the save path");
    EXPECT_EQ(events[1]["error"].kind, JsonValue::Kind::Null);

    // This event is about a directory and not an entry, so it carries "what" in place of "name".
    // It comes before the entry that fails because of it, and that entry then names the directory
    // without repeating the system's words.
    EXPECT_EQ(Text(events[2], "event"), "failure");
    EXPECT_EQ(Text(events[2], "what"), out + "/blocked");
    EXPECT_EQ(Text(events[2], "kind"), "cannot-make-directory");
    EXPECT_EQ(Text(events[2], "text"),
              "cannot make the directory: Not a directory");
    EXPECT_EQ(Text(events[2], "error"), "Not a directory");

    EXPECT_EQ(Text(events[3], "event"), "failed");
    EXPECT_EQ(Text(events[3], "kind"), "directory-not-made");
    EXPECT_EQ(Text(events[3], "text"),
              "its directory was not made: " + out + "/blocked");

    EXPECT_EQ(Text(events[4], "event"), "written");
    EXPECT_EQ(Text(events[4], "name"), "old.txt");

    EXPECT_EQ(Text(events[5], "event"), "failed");
    EXPECT_EQ(Text(events[5], "name"), "isdir");
    EXPECT_EQ(Text(events[5], "kind"), "not-created");
    EXPECT_EQ(Text(events[5], "text"), "cannot create the file: Is a directory");
    EXPECT_EQ(Text(events[5], "error"), "Is a directory");

    EXPECT_EQ(Text(events[6], "event"), "done");
    // The closing event counts what was written and not what was tried: a.txt and old.txt, with 5
    // + 3 = 8 bytes.
    EXPECT_EQ(events[6]["entries"].number, 2u);
    EXPECT_EQ(events[6]["bytes"].number, 8u);
    // The same events, whatever the writers: only the directory differs.
    std::string same = run.out;
    // Turns "out1/blocked" into "OUT/blocked" and the like. The next search starts at the same
    // place, which is fine because the capital letters no longer match.
    for (std::size_t at = same.find(out + "/"); at != std::string::npos;
         at = same.find(out + "/", at)) {
      same.replace(at, out.size(), "OUT");
    }
    // The run with one writer comes first and sets the text that the run with four is held to.
    if (first.empty()) {
      first = same;
    } else {
      EXPECT_EQ(same, first);
    }
  }
}

// Both options leave the old file alone. They differ in whether the kept file is told and counts
// against the exit status: 1 for --keep-old-files, 0 for --skip-old-files.
TEST_F(ArcpackJsonEvents, KeptFilesSayWhetherTheyWereTold) {
  const struct {
    const char* option;
    bool told;
    int status;
  } cases[] = {{"--keep-old-files", true, 1}, {"--skip-old-files", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string out = dir_.Join(std::string("kept") + c.option);
    ASSERT_TRUE(MakeDir(out));
    ASSERT_TRUE(archive_writer::WriteFile(
        dir_.Join("one.arc"), BuildArchive({{"old.txt", "new"}})));
    ASSERT_TRUE(archive_writer::WriteFile(out + "/old.txt", "old"));
    const RunResult run = Arcpack(dir_, {"-x", "--json", c.option, "one.arc", out});
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, "");
    std::vector<JsonObject> events = Events(run.out);
    ASSERT_EQ(events.size(), 2u) << run.out;
    EXPECT_EQ(Text(events[0], "event"), "kept");
    EXPECT_EQ(Text(events[0], "name"), "old.txt");
    EXPECT_EQ(events[0]["told"].kind,
              c.told ? JsonValue::Kind::True : JsonValue::Kind::False);
    EXPECT_EQ(Text(events[1], "event"), "done");
    // A kept entry has its own event but is not among the entries counted as written.
    EXPECT_EQ(events[1]["entries"].number, 0u);
    EXPECT_EQ(ReadWholeFile(out + "/old.txt"), "old");
  }
}

// A NAME that takes no entry is a failure event of its own, before the
// entries it did not take.
TEST_F(ArcpackJsonEvents, ANameThatTakesNothingIsAFailureEvent) {
  // "fresh" is the directory; the two words after it are NAMEs. The four entries that were not
  // asked for give no event, which leaves three.
  const RunResult run =
      Arcpack(dir_, {"-x", "--json", "game.arc", "fresh", "a.txt", "none*"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  std::vector<JsonObject> events = Events(run.out);
  ASSERT_EQ(events.size(), 3u) << run.out;
  EXPECT_EQ(Text(events[0], "event"), "failure");
  EXPECT_EQ(Text(events[0], "what"), "none*");
  EXPECT_EQ(Text(events[0], "kind"), "not-in-archive");
  EXPECT_EQ(events[0]["error"].kind, JsonValue::Kind::Null);
  EXPECT_EQ(Text(events[1], "event"), "written");
  EXPECT_EQ(Text(events[1], "name"), "a.txt");
  EXPECT_EQ(Text(events[2], "event"), "done");
  EXPECT_EQ(events[2]["entries"].number, 1u);
}

// Where standard output holds the bytes, or the mode tells no events,
// --json is a usage error, told as the others are.
TEST_F(ArcpackJsonEvents, GoesWithExtractToADirectoryOnly) {
  // The tree really exists, so the refusals below cannot come from a missing input.
  ASSERT_TRUE(MakeDir(dir_.Join("tree")));
  ASSERT_TRUE(archive_writer::WriteFile(dir_.Join("tree/a.txt"), "a"));
  const std::vector<std::vector<std::string>> cases = {
      {"-x", "-O", "--json", "game.arc"},
      {"--json", "tree", "new.arc"},
      {"-d", "--json", "game.arc", "tree"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const RunResult run = Arcpack(dir_, args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "arcpack: --json goes with --list, --test or --extract (not with -O)\n"
              "Try 'arcpack --help'.\n");
  }
  // The second case would have made this archive, so its absence shows that the options were
  // refused before any writing.
  EXPECT_FALSE(PathExists(dir_.Join("new.arc")));
}

// --test --json: each problem is an entry failed, with its kind, and the
// end tells the entries checked.
TEST_F(ArcpackJsonEvents, TestTellsEachProblemAsAFailedEntry) {
  // Of the five entries only one is a problem here, as no target directory is involved: the
  // blocked directory and isdir are faults of the place extracted to. The kind reads
  // "name-leads-outside", while extraction says "leads-outside". The count at the end is of
  // entries checked, so it includes the failed one.
  const RunResult run = Arcpack(dir_, {"--test", "--json", "game.arc"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  std::vector<JsonObject> events = Events(run.out);
  ASSERT_EQ(events.size(), 2u) << run.out;
  EXPECT_EQ(Text(events[0], "event"), "failed");
  EXPECT_EQ(Text(events[0], "name"), "..\\up.txt");
  EXPECT_EQ(Text(events[0], "kind"), "name-leads-outside");
  EXPECT_EQ(events[0]["path"].kind, JsonValue::Kind::Null);
  EXPECT_EQ(Text(events[1], "event"), "done");
  EXPECT_EQ(events[1]["entries"].number, 5u);
  // Without --json, the same problem is its line on standard error.
  const RunResult lines = Arcpack(dir_, {"--test", "game.arc"});
  EXPECT_EQ(lines.exitStatus, 1);
  EXPECT_EQ(lines.out, "");
  EXPECT_NE(lines.err.find("game.arc, entry 2"), std::string::npos)
      << lines.err;
}

}  // namespace
