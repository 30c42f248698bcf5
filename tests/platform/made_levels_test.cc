// SPDX-License-Identifier: MIT
// The save root's memory of the directories it made: a level is made only
// when noted itself, however its path is spelled, and nothing else is.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/posix/made_levels.h"

namespace {

bool Has(const platform::posix::MadeLevels& made, const std::string& path) {
  return made.Has(path.data(), path.size());
}

TEST(MadeLevels, OnlyWhatWasNotedIsMadeHoweverItIsSpelled) {
  platform::posix::MadeLevels made;
  EXPECT_FALSE(Has(made, "data"));
  const std::string noted = "data/d05";
  made.Add(noted.data(), noted.size());
  const struct {
    const char* path;
    bool has;
  } cases[] = {
      {"data/d05", true},   {"data//d05/", true}, {"/data/d05", true},
      {"data", false},      {"data/d0", false},   {"data/d05/x", false},
      {"data/d050", false}, {"d05", false},       {"", false},
      {"/", false},         {"datad05", false},   {"Data/d05", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Has(made, c.path), c.has);
  }
  // A level above, noted later, is made too; its other children are not.
  made.Add("data", 4);
  EXPECT_TRUE(Has(made, "data"));
  EXPECT_TRUE(Has(made, "data/d05"));
  EXPECT_FALSE(Has(made, "data/d06"));
  made.Clear();
  EXPECT_FALSE(Has(made, "data"));
  EXPECT_FALSE(Has(made, "data/d05"));
  made.Add("data/d06", 8);
  EXPECT_TRUE(Has(made, "data/d06"));
  EXPECT_FALSE(Has(made, "data/d05"));
}

// Past the first table and its growths: thousands of siblings and a tree
// thousands of levels deep, every one told apart.
TEST(MadeLevels, ManySiblingsAndDeepTreesStayApart) {
  platform::posix::MadeLevels made;
  for (int i = 0; i < 5000; i += 2) {
    const std::string path = "top/" + std::to_string(i);
    made.Add(path.data(), path.size());
  }
  for (int i = 0; i < 5000; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Has(made, "top/" + std::to_string(i)), i % 2 == 0);
  }
  std::string deep = "d";
  for (int level = 0; level < 3000; ++level) deep += "/d";
  made.Add(deep.data(), deep.size());
  EXPECT_TRUE(Has(made, deep));
  EXPECT_FALSE(Has(made, deep + "/d"));
  EXPECT_FALSE(Has(made, deep.substr(0, deep.size() - 2)));
}

}  // namespace
