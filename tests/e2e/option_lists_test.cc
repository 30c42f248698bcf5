// SPDX-License-Identifier: MIT
// Every option arcpack --help names is in the manual page, one of its
// spellings in the SYNOPSIS, and offered by bash completion: the lists are
// kept by hand and fell behind the program before.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

// The spellings each option line of --help starts with ("  -j, --jobs=N"
// gives -j and --jobs), one group per line.
std::vector<std::vector<std::string>> HelpOptions(const std::string& help) {
  std::vector<std::vector<std::string>> groups;
  for (std::size_t start = 0; start < help.size();) {
    std::size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    std::string line = help.substr(start, end - start);
    start = end + 1;
    if (line.compare(0, 3, "  -") != 0) continue;
    line = line.substr(2, line.find("  ", 2) - 2);  // the description goes
    std::vector<std::string> group;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] != '-' || (i > 0 && line[i - 1] != ' ')) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      if (j < line.size() && line[j] == '-') ++j;
      while (j < line.size() &&
             (std::isalnum(static_cast<unsigned char>(line[j])) ||
              (line[j] == '-' && j > i + 2)))
        ++j;
      group.push_back(line.substr(i, j - i));
      i = j;
    }
    if (!group.empty()) groups.push_back(group);
  }
  return groups;
}

// The page's source with groff's \- as - and its font changes (\fB) gone.
std::string PageText(const std::string& page) {
  std::string text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-') continue;
    if (page.compare(i, 2, "\\f") == 0 && i + 2 < page.size()) {
      i += 2;
      continue;
    }
    text += page[i];
  }
  return text;
}

// Whether `option` stands in `text` as a word of its own, not as the
// beginning of a longer option.
bool Names(const std::string& text, const std::string& option) {
  for (std::size_t at = text.find(option); at != std::string::npos;
       at = text.find(option, at + 1)) {
    const char before = at == 0 ? ' ' : text[at - 1];
    const std::size_t after = at + option.size();
    const char next = after < text.size() ? text[after] : ' ';
    if (before != '-' && !std::isalnum(static_cast<unsigned char>(before)) &&
        next != '-' && !std::isalnum(static_cast<unsigned char>(next)))
      return true;
  }
  return false;
}

TEST(OptionLists, ManPageAndCompletionNameEveryOptionOfHelp) {
  TempDir dir;
  const RunResult help = RunWithInput(ARCPACK_BINARY, dir.path(), "", {"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  const auto groups = HelpOptions(help.out);
  ASSERT_GT(groups.size(), 10u) << help.out;  // the parse found the list

  bool found = false;
  const std::string page =
      PageText(ReadWholeFile(std::string(MAN_DIR) + "/arcpack.1.in", &found));
  ASSERT_TRUE(found);
  const std::size_t synopsisAt = page.find(".SH SYNOPSIS");
  const std::size_t descriptionAt = page.find(".SH DESCRIPTION");
  ASSERT_NE(synopsisAt, std::string::npos);
  ASSERT_NE(descriptionAt, std::string::npos);
  const std::string synopsis =
      page.substr(synopsisAt, descriptionAt - synopsisAt);
  const std::size_t optionsAt = page.find(".SH OPTIONS");
  ASSERT_NE(optionsAt, std::string::npos);
  const std::string described = page.substr(descriptionAt);

  // What completion offers for "-", and for "--".
  std::set<std::string> offered;
  for (const char* typed : {"-", "--"}) {
    const RunResult run = RunWithInput(
        "/bin/bash", dir.path(), "",
        {"-c",
         "source \"$1\" || exit 9\nCOMP_WORDS=(arcpack \"$2\")\nCOMP_CWORD=1\n"
         "_arcpack\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n",
         "bash", std::string(COMPLETION_DIR) + "/arcpack", typed});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    for (std::size_t start = 0; start < run.out.size();) {
      std::size_t end = run.out.find('\n', start);
      std::string option = run.out.substr(start, end - start);
      if (!option.empty() && option.back() == '=') option.pop_back();
      offered.insert(option);
      start = end + 1;
    }
  }

  for (const auto& group : groups) {
    bool inSynopsis = false;
    std::string shown;
    for (const std::string& option : group) {
      shown += option + " ";
      inSynopsis = inSynopsis || Names(synopsis, option);
      EXPECT_TRUE(Names(described, option)) << option << " is not described";
      EXPECT_EQ(offered.count(option), 1u) << option << " is not completed";
    }
    EXPECT_TRUE(inSynopsis) << shown << "is not in the SYNOPSIS";
  }
}

}  // namespace
