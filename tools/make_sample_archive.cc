// SPDX-License-Identifier: MIT
// Writes the sample archive shipped in examples/: a few entries in nested
// directories, one under a Japanese name whose second byte is 0x5C.
//   make_sample_archive examples/sample.arc
#include <cstdio>
#include <string>

#include "archive_fixtures.h"
#include "archive_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_archive OUTPUT\n");
    return 2;
  }
  const std::string bytes =
      archive_writer::BuildArchive(fixtures::SampleEntries());
  if (!archive_writer::WriteFile(argv[1], bytes)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
