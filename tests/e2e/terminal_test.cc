// SPDX-License-Identifier: MIT
// The real binary on a UTF-8 pseudo-terminal: the Shift-JIS texts read as
// Japanese, and a save path typed in UTF-8 becomes a directory of that name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "archive_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

bool PseudoTerminalsAvailable() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  close(master);
  return true;
}

TEST(Terminal, ShowsJapaneseAndTakesAJapaneseSavePath) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal";
  TempDir dir;
  // Any alert would wait for Enter on the terminal: keep this run clean.
  ASSERT_TRUE(archive_writer::WriteFile(
      dir.Join("a.arc"),
      archive_writer::BuildArchive({{"cg\\a.bmp", "picture bytes"}})));
  // 表紙 is 95 5C 8E 86 in code page 932: its 0x5C must stay in the name.
  const std::string saveName = "表紙";
  const RunResult run = RunOnTerminal(
      ARCUNPACK_BINARY, dir.path(), "C.UTF-8",
      {{"LoadFile--->", "a.arc\n"},
       {"SavePath--->", saveName + "\n"},
       {"抽出をはじめますか？", "0\n"}},
      10);

  EXPECT_NE(run.out.find("\r\n読み出しファイル名を設定してください\r\nLoadFile--->"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\n保存先を設定してください\r\nSavePath--->"),
            std::string::npos);
  EXPECT_NE(run.out.find("1個のデータが見つかりました。\r\n"
                         "何番目のデータから抽出をはじめますか？\r\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Loading : No.   1/   1 -->表紙\\cg\\a.bmp\r\n"),
            std::string::npos);
  // No Shift-JIS byte of the question may reach the terminal as it is.
  EXPECT_EQ(run.out.find("\x93\xc7"), std::string::npos);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ListTree(dir.path()), "a.arc\n表紙/\n表紙/cg/\n表紙/cg/a.bmp\n");
  EXPECT_EQ(ReadWholeFile(dir.Join("表紙/cg/a.bmp")), "picture bytes");
}

}  // namespace
