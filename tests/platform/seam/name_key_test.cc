// SPDX-License-Identifier: MIT
// The name key's promise on each back end: equal keys are one file on this
// system, different keys two, checked against the file system itself; and
// the stored names' key follows Windows's rules wherever it runs.
#include "platform/name_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

std::string KeyOf(const std::string& name, platform::NameForm form) {
  std::vector<char> key(platform::NameKeyRoom(name.size()));
  EXPECT_TRUE(platform::NameKey(name.c_str(), form, key.data(), key.size()))
      << name;
  return key.data();
}

std::string StoredKeyOf(const std::string& stored) {
  std::vector<char> key(platform::NameKeyRoom(stored.size()));
  EXPECT_TRUE(platform::StoredNameKey(stored.c_str(), key.data(), key.size()))
      << stored;
  return key.data();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Makes `name`'s directories below `dir` as they are spelt, then the file.
// On Windows '/' cuts levels too, and a double-byte character is never cut.
bool MakeFileBelow(const std::string& dir, const std::string& name,
                   char separator) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<unsigned char>(name[at]);
#ifdef _WIN32
    if (IsDBCSLeadByte(byte) && at + 1 < name.size()) {
      ++at;
      continue;
    }
    const bool cuts = byte == '\\' || byte == '/';
#else
    const bool cuts = byte == '/';
#endif
    // With its separator, as the tools ask for a level: Windows then
    // trims it as it trims the level in the file's own path.
    if (cuts && at > 0) MakeDir(dir + separator + name.substr(0, at + 1));
  }
  return WriteFile(dir + separator + name, "first");
}

struct Pair {
  const char* a;
  const char* b;
  bool oneFile;
};

// Native names below a directory, as this back end writes them.
std::vector<Pair> NativePairs() {
#ifdef _WIN32
  return {
      {"abc.txt", "abc.txt", true},
      {"abc.txt", "ABC.TXT", true},
      {"abc.txt", "abc.txt.", true},
      {"abc.txt", "abc.txt ", true},
      {"abc.txt", "abc.txt. .", true},
      {"sub\\x.txt", "sub/x.txt", true},
      {"sub\\x.txt", "sub\\\\x.txt", true},
      {"sub\\x.txt", ".\\sub\\.\\x.txt", true},
      {"sub\\x.txt", "sub.\\x.txt", true},
      {"sub\\x.txt", "SUB\\X.TXT", true},
      // A level with a separator after it keeps its blanks and all but
      // one trailing dot.
      {"sub\\x.txt", "sub \\x.txt", false},
      {"sub.\\x.txt", "sub..\\x.txt", false},
      {"sub.\\x.txt", "sub.\\x.txt.", true},
      {"\x82\x81\x82\x82.txt", "\x82\x60\x82\x61.txt", true},  // fullwidth ab, AB
      {"\x83\xbf\x83\xc0.txt", "\x83\x9f\x83\xa0.txt", true},  // Greek
      {"\x84\x70\x84\x71.txt", "\x84\x40\x84\x41.txt", true},  // Cyrillic
      {"\x81\xe6.txt", "\x87\x9a.txt", true},  // one character, three forms
      {"\x81\xe6.txt", "\xfa\x5b.txt", true},
      {"\x83\x41.txt", "\x83\x61.txt", false},  // two katakana
      {"abc.txt", "abd.txt", false},
      {"cg\\title.bmp", "cgtitle.bmp", false},
      {"a.b.txt", "a.btxt", false},
  };
#else
  return {
      {"abc.txt", "abc.txt", true},
      {"sub/x.txt", "sub//x.txt", true},
      {"sub/x.txt", "./sub/./x.txt", true},
      {"abc.txt", "ABC.TXT", false},
      {"abc.txt", "abc.txt.", false},
      {"abc.txt", "abc.txt ", false},
      {"sub/x.txt", "sub\\x.txt", false},
      {"\xef\xbd\x81.txt", "\xef\xbc\xa1.txt", false},  // fullwidth a, A
      {"cg/title.bmp", "cgtitle.bmp", false},
      {"a/bc", "ab/c", false},
      // A name led by a dot is no "." level; separators before it all go.
      {"sub/.x", "sub/x", false},
      {"x.txt", "./x.txt", true},
      {"x.txt", "//x.txt", true},
  };
#endif
}

TEST(NameKey, EqualKeysAreOneFileOnThisSystemAndOthersTwo) {
  const char separator =
#ifdef _WIN32
      '\\';
#else
      '/';
#endif
  for (const Pair& pair : NativePairs()) {
    SCOPED_TRACE(std::string(pair.a) + " | " + pair.b);
    const std::string a = KeyOf(pair.a, platform::NameForm::Native);
    const std::string b = KeyOf(pair.b, platform::NameForm::Native);
    EXPECT_EQ(a == b, pair.oneFile);
    // What the system itself does with the two names.
    TempDir dir;
    ASSERT_TRUE(MakeFileBelow(dir.path(), pair.a, separator));
    bool found = false;
    const std::string seen =
        ReadWholeFile(dir.path() + separator + pair.b, &found);
    EXPECT_EQ(found && seen == "first", pair.oneFile);
  }
}

// The tool's own paths (backslashes, code page 932) key as the files they
// become: on POSIX a backslash and a slash are one separator, and the three
// forms of one character one name.
TEST(NameKey, ToolPathsKeyAsTheFilesTheyBecome) {
  const Pair pairs[] = {
      {"out\\a.txt", "out/a.txt", true},
      {"out\\a.txt", "out\\\\a.txt", true},
      {"out\\a.txt", "out\\.\\a.txt", true},
      {"out\\\x81\xe6.txt", "out\\\x87\x9a.txt", true},
      {"out\\\x81\xe6.txt", "out\\\xfa\x5b.txt", true},
      {"out\\\x95\x5c.txt", "out\\\x95\x5c\\.txt", false},  // 95 5C is one kanji
      {"out\\a.txt", "out\\b.txt", false},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.a) + " | " + pair.b);
    EXPECT_EQ(KeyOf(pair.a, platform::NameForm::Tool) ==
                  KeyOf(pair.b, platform::NameForm::Tool),
              pair.oneFile);
  }
}

TEST(NameKey, SaysWhenTheKeyDoesNotFit) {
  char key[4];
  EXPECT_FALSE(platform::NameKey("abcd", platform::NameForm::Native, key, sizeof key));
  EXPECT_TRUE(platform::NameKey("abc", platform::NameForm::Native, key, sizeof key));
  EXPECT_FALSE(platform::StoredNameKey("abcd", key, sizeof key));
  EXPECT_TRUE(platform::StoredNameKey("abc", key, sizeof key));
  EXPECT_STREQ(key, "ABC");
}

// Stored names by Windows's rules, on either back end: what the packer
// refuses and --test tells.
const Pair StoredPairs[] = {
    {"abc.txt", "abc.txt.", true},
    {"abc.txt", "abc.txt ", true},
    {"abc.txt", "ABC.TXT", true},
    {"sub/x.txt", "sub\\\\x.txt", true},
    {".\\abc.txt", "abc.txt", true},
    {"sub.\\x.txt", "sub\\x.txt", true},
    {"sub \\x.txt", "sub\\x.txt", false},
    {"sub..\\x.txt", "sub.\\x.txt", false},
    {"sub..\\x.txt", "sub.\\x.txt", false},
    {"dir", "dir.", true},
    {"dir", "dir. .", true},
    {"\x82\x81\x82\x82", "\x82\x60\x82\x61", true},  // fullwidth ab, AB
    {"\x83\xbf\x83\xc0", "\x83\x9f\x83\xa0", true},  // Greek alpha beta
    {"\x84\x70\x84\x71", "\x84\x40\x84\x41", true},  // Cyrillic a be
    {"\x84\x76.txt", "\x84\x46.txt", true},          // Cyrillic yo
    {"\xfa\x40.txt", "\xfa\x4a.txt", true},          // small, capital Roman one
    {"\xfa\x40.txt", "\x87\x54.txt", true},          // and its NEC form
    {"\x81\xe6.txt", "\x87\x9a.txt", true},          // one character, three forms
    {"\x81\xe6.txt", "\xfa\x5b.txt", true},
    {"\x83\x41.txt", "\x83\x61.txt", false},  // two katakana
    {"\x95\x5c.txt", "\x95\x5c\\.txt", false},  // 95 5C is one kanji
    {"a\x80.txt", "a\x81.txt", false},  // bytes that are no character
    {"a\x80.txt", "a?.txt", false},
    {"cg\\title.bmp", "cgtitle.bmp", false},
    {"a\\bc.txt", "ab\\c.txt", false},
    {"a.txt", "a.txt2", false},
};

TEST(StoredNameKey, FollowsWindowsRulesWhereverItRuns) {
  for (const Pair& pair : StoredPairs) {
    SCOPED_TRACE(std::string(pair.a) + " | " + pair.b);
    EXPECT_EQ(StoredKeyOf(pair.a) == StoredKeyOf(pair.b), pair.oneFile);
  }
  EXPECT_EQ(StoredKeyOf(".\\Sub.\\\\x.TXT. "), "SUB/X.TXT");
  EXPECT_EQ(StoredKeyOf("a..\\b \\c. ."), "A./B /C");
}

#ifdef _WIN32
// On Windows with code page 932, the stored names' key is the system's own
// for every character: the table of capitals is the system's, and every
// pair above is one file exactly when the system makes it one.
TEST(StoredNameKey, IsTheSystemsOwnKeyForEveryCharacter) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is not 932";
  int differing = 0;
  for (int lead = 0x01; lead <= 0xFF; ++lead) {
    const bool isLead = IsDBCSLeadByte(static_cast<BYTE>(lead)) != FALSE;
    for (int trail = isLead ? 0x40 : 0; trail <= (isLead ? 0xFC : 0); ++trail) {
      char name[4] = {static_cast<char>(lead), static_cast<char>(trail), 0, 0};
      if (!isLead) name[1] = 0;
      wchar_t character = 0;
      if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, name, isLead ? 2 : 1,
                              &character, 1) != 1) {
        continue;  // no character: the two keep it apart in their own ways
      }
      if (StoredKeyOf(name) != KeyOf(name, platform::NameForm::Native)) {
        ADD_FAILURE() << "character " << std::hex << lead << " " << trail;
        if (++differing > 10) return;
      }
    }
  }
}

TEST(StoredNameKey, EqualKeysAreOneFileOnWindows) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is not 932";
  for (const Pair& pair : StoredPairs) {
    const std::string a = pair.a;
    const std::string b = pair.b;
    // Bytes that are no character become what the system makes of them.
    if (a.find('\x80') != std::string::npos) continue;
    SCOPED_TRACE(a + " | " + b);
    TempDir dir;
    ASSERT_TRUE(MakeFileBelow(dir.path(), a, '\\'));
    bool found = false;
    const std::string seen = ReadWholeFile(dir.path() + "\\" + b, &found);
    EXPECT_EQ(found && seen == "first", pair.oneFile);
  }
}
#endif

}  // namespace
