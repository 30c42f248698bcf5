// SPDX-License-Identifier: MIT
// Writes the fuzz targets' seed inputs, every archive made by the project's
// archive writer:
//   make_seed_corpus INDEX_DIR RUN_DIR
// INDEX_DIR gets raw archives; RUN_DIR gets whole-run inputs (the console's
// length in 2 bytes, least significant first, the console bytes, the archive).
#include <cstdio>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "archive_writer.h"

namespace {

using archive_writer::BuildArchive;
using archive_writer::Entry;
using archive_writer::Place;
using archive_writer::PlaceOf;
using archive_writer::WithField;

struct Seed {
  const char* name;
  std::string archive;
};

std::vector<Seed> Archives() {
  const std::string example = fixtures::WorkedExample();
  const Place entry0 = PlaceOf(fixtures::WorkedExampleEntries(), 0);
  const Place entry1 = PlaceOf(fixtures::WorkedExampleEntries(), 1);
  const std::vector<Entry> overlapping = {{"one.bin", "0123456789"},
                                          {"two.bin", "abc"}};
  std::vector<Entry> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back({"d" + std::to_string(i % 3) + "\\f" + std::to_string(i) +
                        ".bin",
                    std::string(static_cast<std::size_t>(i), 'x')});
  }
  return {
      {"worked_example", example},
      {"cut_in_entry_1", example.substr(0, entry1.offsetField + 2)},
      {"short_names", BuildArchive({{"ab", "1"}, {"cd", "2"}, {"efghij", "3"}})},
      {"dot_dot_names",
       BuildArchive({{"..\\x.bmp", "1"},
                     {"cg\\..\\..\\y.bmp", "2"},
                     {"cg/../z.bmp", "3"},
                     {"cg\\..", "4"},
                     {"cg\\a..b.bmp", "5"}})},
      {"rooted_and_drive_names",
       BuildArchive({{"\\rooted.bin", "1"},
                     {"/slashed.bin", "2"},
                     {"C:\\drive.bin", "3"},
                     {"C:drive2.bin", "4"}})},
      // 表 is 95 5C: its second byte next to "..".
      {"trail_byte_names",
       BuildArchive({{"\x95\x5c..\\x.bin", "1"},
                     {"..\x95\x5c\\y.bin", "2"},
                     {"\x95\x5c\x8e\x86.txt", "3"}})},
      {"long_name", BuildArchive({{"cg\\" + std::string(119, 'n'), "n"}})},
      // Entry 0's size wraps its end below its offset.
      {"wrapped_range", WithField(example, entry0.sizeField, 0xFFFFFFF0u)},
      // Entry 1's offset and size lie beyond the file's 166 bytes.
      {"range_past_the_end",
       WithField(WithField(example, entry1.offsetField, 0x100),
                 entry1.sizeField, 0x10000)},
      // Entry 1 starts inside entry 0's data.
      {"overlapping_ranges",
       WithField(BuildArchive(overlapping),
                 PlaceOf(overlapping, 1).offsetField, 46)},
      {"forty_entries", BuildArchive(many)},
      // Saved beside itself, it holds an entry of its own name.
      {"entry_named_like_the_archive",
       BuildArchive({{"a.arc", "1"}, {"later.bin", "2"}})},
  };
}

struct Dialogue {
  const char* name;
  std::string console;
};

std::vector<Dialogue> Dialogues() {
  return {
      {"plain", "a.arc\nout\n0\n"},
      {"crlf_and_start", "a.arc\r\nout\\sub\r\n1\r\n"},
      {"save_ends_in_backslash", "a.arc\nout\\\n0\n"},
      {"save_here", "a.arc\n.\n0\n"},
      {"save_names_the_archive", "a.arc\na.arc\n0\n"},
      {"archive_names_a_directory", ".\nout\n0\n"},
      {"missing_archive", "missing.arc\nout\n0\n"},
      {"closed_after_first_answer", "a.arc\n"},
      {"closed_before_start", "a.arc\nout\n"},
      {"long_start_line", "a.arc\nout\n" + std::string(10000, '7') + "\n"},
  };
}

bool Write(const std::string& path, const std::string& bytes) {
  if (archive_writer::WriteFile(path, bytes)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seed_corpus INDEX_DIR RUN_DIR\n");
    return 2;
  }
  const std::string indexDir = argv[1];
  const std::string runDir = argv[2];
  bool written = true;
  for (const Seed& seed : Archives()) {
    written = Write(indexDir + "/" + seed.name, seed.archive) && written;
  }
  // Every dialogue over the worked example, the plain one over each, and
  // the save path beside the archive over the archive that names itself.
  const std::vector<Seed> archives = Archives();
  for (const Dialogue& dialogue : Dialogues()) {
    for (const Seed& seed : archives) {
      const std::string pair = std::string(dialogue.name) + "-" + seed.name;
      if (std::string(dialogue.name) != "plain" &&
          std::string(seed.name) != "worked_example" &&
          pair != "save_here-entry_named_like_the_archive") {
        continue;
      }
      std::string input;
      archive_writer::AppendField(
          &input, static_cast<std::uint32_t>(dialogue.console.size()), 2);
      input += dialogue.console + seed.archive;
      written = Write(runDir + "/" + pair, input) && written;
    }
  }
  return written ? 0 : 1;
}
