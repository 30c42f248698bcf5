// SPDX-License-Identifier: MIT
// Archives more than one test, the fuzz seeds or the sample generator start
// from, written by the tests' own archive writer.
#pragma once

#include <string>
#include <vector>

#include "archive_writer.h"

namespace fixtures {

/// The worked example's entries: cg\a.bmp of 100 'a' bytes, then se\b.wav
/// of 20 'b' bytes.
inline std::vector<archive_writer::Entry> WorkedExampleEntries() {
  return {{"cg\\a.bmp", std::string(100, 'a')},
          {"se\\b.wav", std::string(20, 'b')}};
}

/// The worked example's 166 bytes: 46 of index (its names end at 25 and
/// 46), then the two entries' data.
inline std::string WorkedExample() {
  return archive_writer::BuildArchive(WorkedExampleEntries());
}

/// The entries of examples/sample.arc: a few in nested directories, one
/// under a Japanese name whose second byte is 0x5C.
inline std::vector<archive_writer::Entry> SampleEntries() {
  return {
      {"readme.txt", "A sample archive, made by arcunpack's own generator.\n"},
      {"cg\\title.bmp", std::string("BM\0\0\0\0 title picture bytes\n", 27)},
      {"cg\\chara\\face01.bmp", "BM face picture bytes\n"},
      {"se\\click.wav", "RIFF click sound bytes\n"},
      // "scenario\表紙.txt": 表 is 95 5C, 紙 is 8E 86 in code page 932.
      {"scenario\\\x95\x5c\x8e\x86.txt", "The cover page of the scenario.\n"},
      {"scenario\\chapter1.txt", "Chapter one.\n"},
  };
}

}  // namespace fixtures
