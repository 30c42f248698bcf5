// SPDX-License-Identifier: MIT
// How arcpack matches the entries it unpacks: two paths that name one file
// below a directory, and the NAME words applied to stored names.
#include "unpack/unpacked_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "common/name_filter.h"
#include "common/name_keys.h"
#include "platform/native_names.h"
#include "platform/streams.h"
#include "support/fake_platform.h"

namespace {

// `path` with each '/' as the native separator.
std::string Native(std::string path) {
  for (char& byte : path) {
    if (byte == '/') byte = platform::NativeSeparator();
  }
  return path;
}

// The engine's key of a native path is the system's: spellings of one
// path are one, different levels stay apart.
TEST(NativeKeyOf, SpellingsOfOnePathAreOneAndLevelsStayApart) {
  const auto keyOf = [](const std::string& native) {
    std::string key;
    EXPECT_TRUE(common::NativeKeyOf(native, &key)) << native;
    return key;
  };
  EXPECT_EQ(keyOf(Native("cg/title.bmp")), keyOf(Native("cg//title.bmp")));
  EXPECT_EQ(keyOf(Native("cg/title.bmp")), keyOf(Native("./cg/./title.bmp")));
  EXPECT_NE(keyOf(Native("a/bc")), keyOf(Native("ab/c")));
  EXPECT_NE(keyOf(Native("cg/title.bmp")), keyOf(Native("cgtitle.bmp")));
  EXPECT_NE(keyOf(Native("cg/title.bmp")), keyOf(Native("title.bmp")));
}

// A stored name's backslashes are levels for the NAME words, whichever way
// they are written.
TEST(TakesStoredName, MatchesTheNativePathLevelByLevel) {
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"cg/title.bmp", true}, {"cg\\title.bmp", true}, {"cg", true},
      {"cg/", true},          {"*.bmp", true},         {"title.bmp", false},
      {"c", false},           {"cg/title", false},
  };
  fake::Reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    common::NameFilter filter;
    filter.Select(c.name);
    EXPECT_EQ(unpack::TakesStoredName(&filter, "cg\\title.bmp"), c.taken);
    EXPECT_EQ(filter.Unused().empty(), c.taken);
  }
}

}  // namespace
