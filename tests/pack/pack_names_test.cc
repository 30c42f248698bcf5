// SPDX-License-Identifier: MIT
// The packer's name check against what the index reader reads back: a name
// is written only when it comes back as itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcunpack/index_reader.h"
#include "archive/stored_name.h"
#include "archive_writer.h"
#include "platform/streams.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

struct NameCase {
  const char* label;
  std::string name;
  format::NameFault fault;
};

std::vector<NameCase> NameCases() {
  return {
      {"five bytes", "a.bmp", format::NameFault::None},
      {"four bytes", "a.bm", format::NameFault::TooShort},
      {"four bytes with a directory", "c\\ab", format::NameFault::TooShort},
      {"a zero byte early", std::string("ab\0cdef.bin", 11),
       format::NameFault::HoldsZero},
      {"a zero byte late", std::string("abcdef\0g.bin", 12),
       format::NameFault::HoldsZero},
      {"'..' first", "..\\x.bmp", format::NameFault::LeadsOutside},
      {"'..' inside", "cg\\..\\..\\x.bmp", format::NameFault::LeadsOutside},
      {"'..' last", "cg\\x\\..", format::NameFault::LeadsOutside},
      {"'..' between slashes", "cg/../x.bmp", format::NameFault::LeadsOutside},
      // 表 is 95 5C: its trail byte is a separator to the byte-wise rule.
      {"'..' after a 0x5C trail byte", "\x95\x5c..\\a.txt",
       format::NameFault::LeadsOutside},
      {"dots that do not stand alone", "cg\\a..b.bmp", format::NameFault::None},
      {"three dots", "cg\\...\\a.bmp", format::NameFault::None},
      {"0x5C trail bytes", "\x83\x5c\x83\x74\x83\x67\\\x95\x5c\x8e\x86.txt",
       format::NameFault::None},
      {"a line feed", "cg\\a\nb.bmp", format::NameFault::None},
      {"124 bytes", std::string(120, 'n') + ".bin", format::NameFault::None},
      {"125 bytes", std::string(121, 'n') + ".bin", format::NameFault::TooLong},
      {"a device's name", "se\\con.wav", format::NameFault::DeviceName},
      {"a numbered device", "COM1.txt", format::NameFault::DeviceName},
      {"not a device", "com10.txt", format::NameFault::None},
  };
}

TEST(PackNames, EachNameGetsItsProblem) {
  for (const NameCase& c : NameCases()) {
    EXPECT_EQ(format::CheckStoredName(c.name.c_str(), c.name.size(),
                                      platform::IsLeadByte),
              c.fault)
        << c.label;
  }
}

// True when the reader, with the shortest save path, gives `name` back as
// the first of two entries, with its bytes.
bool ReadsBack(const std::string& name, const TempDir& dir) {
  const std::string path = dir.Join("names.arc");
  const std::string bytes =
      archive_writer::BuildArchive({{name, "first"}, {"after.bin", "second"}});
  if (!archive_writer::WriteFile(path, bytes)) return false;
  arcunpack::EntryTable table;
  if (!PrepareEntryTable(&table)) return false;
  const int count = ReadArchiveIndex(path.c_str(), "x", &table);
  const arcunpack::ArchiveEntry& first = table.entries[0];
  const bool back = count == 2 && std::string(first.path) == "x\\" + name &&
                    bytes.substr(first.offset, first.end - first.offset) ==
                        "first";
  ReleaseEntryTable(&table);
  return back;
}

// The check must not refuse what reads back, nor let through what does
// not; device names read back here and are skipped only by Windows rules.
TEST(PackNames, AcceptedExactlyWhenTheReaderGivesThemBack) {
  TempDir dir;
  for (const bool windows : {false, true}) {
    fake::Reset();
    fake::SetPathsResolveByWindowsRules(windows);
    for (const NameCase& c : NameCases()) {
      const bool expected =
          c.fault == format::NameFault::None ||
          (c.fault == format::NameFault::DeviceName && !windows);
      EXPECT_EQ(ReadsBack(c.name, dir), expected)
          << c.label << (windows ? ", Windows rules" : "");
    }
  }
}

}  // namespace
