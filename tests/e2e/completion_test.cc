// The bash completion scripts, sourced into a real bash and asked as the
// shell would ask them, with the real arcpack behind the entry names.
#include <gtest/gtest.h>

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
      {{"arcunpack", "--"}, "--help\n--version\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += " '" + word + "'";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Offered(dir, c.words[0], c.words), c.offered);
  }
}

}  // namespace
