// Writes the sample archive shipped in examples/: a few entries in nested
// directories, one under a Japanese name whose second byte is 0x5C.
//   make_sample_archive examples/sample.arc
#include <cstdio>

#include "archive_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_archive OUTPUT\n");
    return 2;
  }
  const std::vector<archive_writer::Entry> entries = {
      {"readme.txt", "A sample archive, made by arcunpack's own generator.\n"},
      {"cg\\title.bmp", std::string("BM\0\0\0\0 title picture bytes\n", 27)},
      {"cg\\chara\\face01.bmp", "BM face picture bytes\n"},
      {"se\\click.wav", "RIFF click sound bytes\n"},
      // "scenario\表紙.txt": 表 is 95 5C, 紙 is 8E 86 in code page 932.
      {"scenario\\\x95\x5c\x8e\x86.txt", "The cover page of the scenario.\n"},
      {"scenario\\chapter1.txt", "Chapter one.\n"},
  };
  if (!archive_writer::WriteFile(argv[1],
                                 archive_writer::BuildArchive(entries))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
