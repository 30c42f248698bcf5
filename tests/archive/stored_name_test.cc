// SPDX-License-Identifier: MIT
#include "archive/stored_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcunpack/index_reader.h"
#include "archive_writer.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

bool Cp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool NoLead(unsigned char) { return false; }

// Every form tried against Windows path resolution (under Wine with code
// page 932, and against the documented rules), and whether the file would
// land outside the save directory. Those that stay inside keep their paths;
// some of them are merely not writable there.
struct Form {
  const char* save;
  const char* name;
  bool outside;
};

const Form Forms[] = {
    // Reserved device names as the last level: the bytes go to a device.
    {"out", "CON.txt", true},
    {"out", "con.bin", true},
    {"out", "NUL.bin", true},
    {"out", "cg\\NUL.txt", true},
    {"out", "cg/nul.txt", true},
    {"out", "AUX.bin", true},
    {"out", "PRN.bin", true},
    {"out", "COM1.bin", true},
    {"out", "COM9.x", true},
    {"out", "LPT1.txt", true},
    {"out", "cg\\aux", true},
    {"out", "cg\\CON", true},
    {"out", "con .txt", true},
    {"out", "CON  ", true},
    {"out", "NUL  .txt", true},
    {"out", "COM1 .bin", true},
    {"out", "COM1.", true},
    {"out", "NUL..", true},
    {"out", "NUL.tar.gz", true},
    {"out", "cg\\con.a.b", true},
    {"out", "nul:x.bin", true},
    {"out", "CON:abc", true},
    {"out", "NUL :", true},
    {"out", "CONIN$", true},
    {"out", "CONOUT$", true},
    {"out", "cg\\CONOUT$", true},
    {"out", "CONOUT$.txt", true},
    {"out", "conout$ ", true},
    // Near misses: ordinary files in the save directory.
    {"out", "NULxx.bin", false},
    {"out", "CONx.bin", false},
    {"out", " NUL.txt", false},
    {"out", "COM0.bin", false},
    {"out", "LPT0.bin", false},
    {"out", "COM10.x", false},
    {"out", "CLOCK$", false},
    // A device as any level: Windows opens the device, not a directory.
    {"out", "CON\\x.bin", true},
    {"out", "cg\\NUL\\.", true},
    {"out", "cg\\com1\\x.bin", true},
    // A colon in a level: a drive, or on NTFS a hidden stream.
    {"out", "C:NUL", true},
    {"out", "a:CON.txt", true},
    {"out", "\x95\x5cNUL.txt", false},  // one level: 0x5C is a trail byte
    // After an empty save path a leading separator makes a path that begins
    // with two: \\.\C:\ and \\?\C:\ reach another drive, \\host\share a
    // server.
    {"", "\\.\\C:\\esc.bin", true},
    {"", "\\?\\C:\\esc.bin", true},
    {"", "//./C:/esc.bin", true},
    {"", "\\host\\share\\x.bin", true},
    {"", "/host/share/x.bin", true},
    {"", "C:esc.bin", true},  // \C:esc.bin: a stream at the root
    {"", "cg\\a.bmp", false},
    // A lone separator takes no second one from the join: the name's own
    // would make the two.
    {"\\", "\\host\\share\\x.bin", true},
    {"\\", "/host/share/x.bin", true},
    {"/", "\\host\\share\\x.bin", true},
    {"/", "//./C:/esc.bin", true},
    {"\\", "host\\share\\x.bin", false},
    {"/", "host/share/x.bin", false},
    // Two typed by the user are the user's own.
    {"\\\\host\\share", "\\x.bin", false},
    {"C:\\", "\\x.bin", false},
    {"out\\", "\\x.bin", false},
    // After a save path, leading and doubled separators collapse.
    {"out", "\\esc.bin", false},
    {"out", "/esc.bin", false},
    {"out", "\\\\esc\\x.bin", false},
    {"out", "cg\\\\x.bin", false},
    {"out", "\\\\.\\C:\\esc.bin", true},
    // Drive letters and colons inside the name: drives or streams.
    {"out", "C:esc.bin", true},
    {"out", "C:\\tmp\\abs.bin", true},
    {"out", "Z:\\tmp\\abs.bin", true},
    {"out", "a.bin:strm", true},
    {"out", "..:x\\esc.bin", true},
    {"out", ".. :x\\esc.bin", true},
    {"out", "x\\..:s", true},
    {"out", "\x95\x3a.txt", false},  // 0x3A as a trail byte is no colon
    // Trailing dots and blanks are trimmed after ".." is resolved, so they
    // never make a "..": such levels stay names of their own, lose a dot, or
    // leave nothing writable ("..." turns into a ".." that is refused).
    {"out", "...\\esc.bin", false},
    {"out", "cg\\...\\x.bin", false},
    {"out", "....\\esc.bin", false},
    {"out", ".. \\esc.bin", false},
    {"out", "..  \\esc.bin", false},
    {"out", ". .\\esc.bin", false},
    {"out", ".. .\\esc.bin", false},
    {"out", "...  \\esc.bin", false},
    {"out", " ..\\esc.bin", false},
    {"out", ".. /esc.bin", false},
    {"out", ".../esc.bin", false},
    {"out", "cg/.../x.bin", false},
    {"out", "x\\.. ", false},
    {"out", "x\\...", false},
    {"out", "x\\. .", false},
    {"out", "cg.\\x.bin", false},
    {"out", "cg \\x.bin", false},
    {"out", "cg. \\x.bin", false},
};

TEST(StoredName, WindowsRulesRefuseExactlyTheFormsThatLeaveTheSaveDirectory) {
  for (const Form& form : Forms) {
    EXPECT_EQ(
        format::LeadsOutsideByWindowsRules(form.save, form.name, Cp932Lead),
        form.outside)
        << "save \"" << form.save << "\", name \"" << form.name << "\"";
  }
}

// By the Windows rules "C:" is that drive's current directory, and "C:"
// and a backslash its root.
TEST(StoredName, ADriveAloneIsOneCharacterAndAColon) {
  for (const char* path : {"C:", "c:", "Z:", "?:"}) {
    EXPECT_TRUE(format::IsBareDrive(path)) << path;
  }
  for (const char* path : {"", ":", "C", "C:\\", "C:/", "C:out", "CC:",
                           "C::", "\\C:", "out"}) {
    EXPECT_FALSE(format::IsBareDrive(path)) << path;
  }
}

TEST(StoredName, LevelsAreCutOnlyWhereTheCodePageSeesASeparator) {
  // 95 5C is one character in code page 932; read byte by byte, NUL.txt
  // would be a level of its own.
  EXPECT_FALSE(
      format::LeadsOutsideByWindowsRules("out", "\x95\x5cNUL.txt", Cp932Lead));
  EXPECT_TRUE(
      format::LeadsOutsideByWindowsRules("out", "\x95\x5cNUL.txt", NoLead));
  EXPECT_TRUE(format::LeadsOutsideByWindowsRules("out", "\x95\x5c\\NUL.txt",
                                                 Cp932Lead));
  // A lead byte at the very end stands alone, and takes no level with it.
  EXPECT_FALSE(
      format::LeadsOutsideByWindowsRules("out", "cg\\\x95", Cp932Lead));
  EXPECT_TRUE(
      format::LeadsOutsideByWindowsRules("out", "NUL\\\x95", Cp932Lead));
}

// The index reader asks the platform which rules hold: the Windows forms are
// refused only where they do, while ".." is refused everywhere.
TEST(StoredName, IndexReaderRefusesWindowsFormsOnlyUnderWindowsRules) {
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows rules" : "POSIX rules");
    for (const Form& form : Forms) {
      SCOPED_TRACE(std::string("name \"") + form.name + "\"");
      fake::Reset();
      fake::SetPathsResolveByWindowsRules(windows);
      arcunpack::EntryTable table;
      ASSERT_TRUE(PrepareEntryTable(&table));
      TempDir dir;
      const std::string archive = dir.Join("a.arc");
      ASSERT_TRUE(archive_writer::WriteFile(
          archive, archive_writer::BuildArchive({{"before.bin", "1"},
                                                 {form.name, "2"},
                                                 {"cg\\..\\up.bin", "3"}})));
      EXPECT_EQ(ReadArchiveIndex(archive.c_str(), form.save, &table), 3);
      const std::string save = form.save;
      const bool ends =
          !save.empty() && (save.back() == '\\' || save.back() == '/');
      const std::string prefix = ends ? save : save + "\\";
      EXPECT_EQ(std::string(table.entries[0].path), prefix + "before.bin");
      EXPECT_EQ(std::string(table.entries[1].path),
                windows && form.outside ? std::string() : prefix + form.name);
      EXPECT_EQ(std::string(table.entries[2].path), "");
      EXPECT_EQ(table.entries[1].end - table.entries[1].offset, 1u);
      EXPECT_TRUE(fake::Alerts().empty());
      ReleaseEntryTable(&table);
    }
  }
}

}  // namespace
