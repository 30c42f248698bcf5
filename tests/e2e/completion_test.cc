// SPDX-License-Identifier: MIT
// The bash completion scripts, sourced into a real bash and asked as the
// shell would ask them, with the real arcpack behind the entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

// What the completion function offers for `words`, the last being the
// word under the cursor: one offer per line.
std::string Offered(const TempDir& dir, const std::string& tool,
                    const std::vector<std::string>& words) {
  // The script runs COMP_WORDS[0], the tool's name: a function here.
  std::string script = "source \"$1\" || exit 9\nprogram=$2\n" + tool +
                       "() { \"$program\" \"$@\"; }\nCOMP_WORDS=(";
  for (const std::string& word : words) script += " '" + word + "'";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
            "\n_" + tool + "\nprintf '%s\\n' \"${COMPREPLY[@]}\" | sort\n";
  const RunResult run = RunWithInput(
      "/bin/bash", dir.path(), "",
      {"-c", script, "bash", std::string(COMPLETION_DIR) + "/" + tool,
       tool == "arcpack" ? ARCPACK_BINARY : ARCUNPACK_BINARY});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

TEST(Completion, OffersOptionsArchivesDirectoriesAndEntryNames) {
  if (!PathExists("/bin/bash")) GTEST_SKIP() << "no /bin/bash to source it in";
  TempDir dir;
  ASSERT_TRUE(MakeDir(dir.Join("mods")));
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("data01.arc"),
      archive_writer::BuildArchive({{"cg\\title.bmp", "t"},
                                    {"cg\\face.bmp", "f"},
                                    {"readme.txt", "r"}})));
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("notes.txt"), "n"));
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"arcpack", "--ext"}, "--extract\n"},
      {{"arcpack", "--de"}, "--dereference\n"},
      {{"arcpack", "--exclude-"}, "--exclude-backups\n--exclude-vcs\n"},
      {{"arcpack", "-x", ""}, "data01.arc\nmods\n"},  // archives, not notes
      {{"arcpack", "-xv", "data01.arc", ""}, "mods\n"},
      {{"arcpack", "-x", "data01.arc", "mods", "cg/"},
       "cg/face.bmp\ncg/title.bmp\n"},
      {{"arcpack", "-C", "mods", "-x", "data01.arc", "r"}, "readme.txt\n"},
      {{"arcpack", "--list", "data01.arc", "c"},
       "cg/face.bmp\ncg/title.bmp\n"},
      {{"arcpack", "m"}, "mods\n"},                 // DIR first when packing
      {{"arcpack", "mods", "d"}, "data01.arc\n"},   // then ARCHIVE
      {{"arcpack", "--like", "d"}, "data01.arc\n"},
      // The shell splits --like=X at the =.
      {{"arcpack", "--like", "=", "d"}, "data01.arc\n"},
      {{"arcpack", "--like", "=", "data01.arc", "m"}, "mods\n"},
      {{"arcpack", "--directory", "=", "mods", "-x", "data01.arc", "r"},
       "readme.txt\n"},
      {{"arcpack", "--no-w"}, "--no-wildcards\n"},
      {{"arcpack", "--to"}, "--to-stdout\n--totals\n"},
      {{"arcpack", "--str"}, "--strip-components=\n"},
      {{"arcpack", "--files"}, "--files-from=\n"},
      // tar's spelling: -f names the archive, DIR or NAME follow it.
      {{"arcpack", "-cf", "d"}, "data01.arc\n"},
      {{"arcpack", "-cvf", "new.arc", ""}, "mods\n"},
      {{"arcpack", "-xvf", "data01.arc", ""}, "mods\n"},
      {{"arcpack", "-tvf", "data01.arc", "c"}, "cg/face.bmp\ncg/title.bmp\n"},
      {{"arcpack", "-xf", "data01.arc", "-C", "mods", "r"}, "readme.txt\n"},
      {{"arcpack", "--file", "=", "data01.arc", "-t", "r"}, "readme.txt\n"},
      {{"arcpack", "-x", "-T", "n"}, "notes.txt\n"},
      {{"arcunpack", "--"}, "--help\n--version\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += " '" + word + "'";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Offered(dir, c.words[0], c.words), c.offered);
  }
}

// Entry names the shell would split or expand, or arcpack take for a
// pattern or an option: each reply, put in the line as bash puts it (after
// an open quote, which it then closes), is read back by the shell as one
// word that selects that entry alone.
TEST(Completion, QuotesEntryNamesSoTheyComeBackAsThemselves) {
  if (!PathExists("/bin/bash")) GTEST_SKIP() << "no /bin/bash to source it in";
  TempDir dir;
  const std::vector<std::string> names = {
      "se\\sound 00.wav", "se\\sound 01.wav", "a[1].bmp", "it's.txt",
      "q\"uote.txt", "star*.txt", "q?.txt", "d$x.txt", "-dash.txt"};
  std::vector<archive_writer::Entry> entries;
  for (const std::string& name : names) entries.push_back({name, name});
  ASSERT_TRUE(archive_writer::WriteFile(dir.Join("my game.arc"),
                                        archive_writer::BuildArchive(entries)));
  const struct {
    std::vector<std::string> before;  // the words before the NAME
    std::string typed;                // the NAME as typed so far
    std::vector<std::string> replies;
    std::string entry;  // what the completed line extracts; "": not run
  } cases[] = {
      {{}, "se/s", {"se/sound\\ 00.wav", "se/sound\\ 01.wav"}, ""},
      {{}, "se/sound\\ 01", {"se/sound\\ 01.wav"}, "se/sound 01.wav"},
      {{}, "'se/sound 01", {"se/sound 01.wav"}, "se/sound 01.wav"},
      {{}, "\"se/sound 00", {"se/sound 00.wav"}, "se/sound 00.wav"},
      {{}, "se/'sound 01", {"sound 01.wav"}, "se/sound 01.wav"},
      {{}, "it", {"it\\'s.txt"}, "it's.txt"},
      {{}, "'it", {"it'\\''s.txt"}, "it's.txt"},
      {{}, "\"q\\\"", {"q\\\"uote.txt"}, "q\"uote.txt"},
      {{}, "\"d", {"d\\$x.txt"}, "d$x.txt"},
      {{}, "d", {"d\\$x.txt"}, "d$x.txt"},
      // Patterns: *, ? and [ as classes, a leading - as [-].
      {{}, "a", {"a\\[\\[\\]1\\].bmp"}, "a[1].bmp"},
      {{}, "st", {"star\\[\\*\\].txt"}, "star*.txt"},
      {{}, "q\\[", {"q\\[\\?\\].txt"}, "q?.txt"},
      {{}, "\\[", {"\\[-\\]dash.txt"}, "-dash.txt"},
      {{"--"}, "-", {"-dash.txt"}, "-dash.txt"},
      // --no-wildcards: names as they are; a leading - after --.
      {{"--no-wildcards"}, "a", {"a\\[1\\].bmp"}, ""},
      {{"--no-wildcards"}, "'-", {"-dash.txt"}, ""},  // no -- inside quotes
      {{"--no-wildcards"}, "", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string script =
        "source \"$1\" || exit 9\nprogram=$2\n"
        "arcpack() { \"$program\" \"$@\"; }\n"
        "COMP_WORDS=(arcpack -x 'my\\ game.arc' out";
    for (const std::string& word : c.before) script += " '" + word + "'";
    // The typed word goes in as $3, byte for byte.
    script += " \"$3\")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_arcpack\n"
              "printf '%s\\0' \"${COMPREPLY[@]}\"\n";
    const RunResult run = RunWithInput(
        "/bin/bash", dir.path(), "",
        {"-c", script, "bash", std::string(COMPLETION_DIR) + "/arcpack",
         ARCPACK_BINARY, c.typed});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> replies;
    for (std::size_t start = 0; start < run.out.size();) {
      const std::size_t end = run.out.find('\0', start);
      replies.push_back(run.out.substr(start, end - start));
      start = end + 1;
    }
    std::sort(replies.begin(), replies.end());
    if (c.typed.empty()) {
      // Every name, those with a leading dash after --.
      ASSERT_EQ(replies.size(), names.size());
      EXPECT_EQ(replies[0], "-- -dash.txt");
      continue;
    }
    EXPECT_EQ(replies, c.replies);
    if (c.entry.empty() || replies.size() != 1) continue;

    // What readline leaves in the line: the typed word up to an open
    // quote, the reply, and the closing quote.
    std::string word = replies[0];
    const std::size_t quote = c.typed.find_first_of("'\"");
    if (quote != std::string::npos) {
      word = c.typed.substr(0, quote + 1) + word + c.typed[quote];
    }
    RemoveTree(dir.Join("out"));
    std::vector<std::string> arguments = {
        "-c",
        "program=$1 word=$2; shift 2; n=$#\n"
        "eval \"set -- \\\"\\$@\\\" $word\"\n"
        "[ $# -eq $((n + 1)) ] || exit 9  # one word, not split\n"
        "exec \"$program\" -x 'my game.arc' out \"$@\"",
        "bash", ARCPACK_BINARY, word};
    arguments.insert(arguments.end(), c.before.begin(), c.before.end());
    const RunResult extracted =
        RunWithInput("/bin/bash", dir.path(), "", arguments);
    EXPECT_EQ(extracted.exitStatus, 0) << word << "\n" << extracted.err;
    std::string expected = c.entry + "\n";
    if (c.entry.find('/') != std::string::npos) {
      expected = c.entry.substr(0, c.entry.find('/') + 1) + "\n" + expected;
    }
    EXPECT_EQ(ListTree(dir.Join("out")), expected) << word;
  }
}

}  // namespace
