// SPDX-License-Identifier: MIT
// The browser test's archives, made by the tests' own writer:
//   web_fixtures DIR
// DIR/broken.arc     an index cut short
// DIR/many.arc      one entry more than an index holds
// DIR/problems.arc   entries with each problem --test tells
// DIR/large.arc      3 GiB, sparse: 3000 entries of 1 MiB behind the index
// DIR/media.arc      a real picture, a real sound, Shift-JIS and UTF-8 text
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace {

using archive_writer::Entry;

constexpr std::uint32_t MiB = 1024 * 1024;
// The 3000 entries take 3000 of these 3072 MiB, which leaves 72 MiB of room for the index in
// front. The whole length is still below 4 GiB, so each offset fits a 32-bit field.
constexpr std::uint64_t LargeLength = 3ull * 1024 * MiB;

bool Broken(const std::string& dir) {
  const std::vector<Entry> entries = {{"readme.txt", "hello"},
                                      {"cg\\title.bmp", "BM"}};
  const std::string bytes = archive_writer::BuildArchive(entries);
  // Inside the second entry's fields.
  const std::size_t cut = archive_writer::PlaceOf(entries, 1).offsetField + 2;
  // The cut keeps two bytes of the second entry's offset field, so the index ends in the middle of
  // a number and no data follows.
  return archive_writer::WriteFile(dir + "/broken.arc", bytes.substr(0, cut));
}

bool Many(const std::string& dir) {
  std::vector<Entry> entries;
  // The bound is inclusive: n\0000.txt to n\3000.txt are 3001 entries. Large stops at 3000, the
  // most an index holds.
  for (int i = 0; i <= 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "n\\%04d.txt", i);
    entries.push_back({name, "x"});
  }
  return archive_writer::WriteFile(dir + "/many.arc",
                                   archive_writer::BuildArchive(entries));
}

bool Problems(const std::string& dir) {
  // The order matters: the patches below find past\end.bin as entry 4 and inside\index.bin as
  // entry 7, counted from 0. A new entry belongs at the end, or those numbers must change with it.
  const std::vector<Entry> entries = {
      {"readme.txt", "hello\n"},
      {"..\\up.txt", "outside"},
      {"Dir\\A.txt", "first"},
      {"dir\\a.txt", "second"},
      {"past\\end.bin", "cut"},
      {"con.txt", "device"},
      {"odd\\x\x80yz.txt", "no character"},
      {"inside\\index.bin", "held"},
      {"dbl\\\\x.txt", "doubled separator"},
      {".\\dot\\y.txt", "a dot level"},
  };
  std::string bytes = archive_writer::BuildArchive(entries);
  const archive_writer::Place past = archive_writer::PlaceOf(entries, 4);
  // The ten contents are 77 bytes together, so a range of 1000 runs past the end of the archive.
  bytes = archive_writer::WithField(bytes, past.sizeField, 1000);
  const archive_writer::Place inside = archive_writer::PlaceOf(entries, 7);
  // Offsets count from the start of the file, where the index lies, so 10 points into the index
  // itself.
  bytes = archive_writer::WithField(bytes, inside.offsetField, 10);
  return archive_writer::WriteFile(dir + "/problems.arc", bytes);
}

void Put16(std::string* bytes, unsigned value) {
  archive_writer::AppendField(bytes, value, 2);
}

// A 24-bit BMP of `width` by `height` pixels, a gradient.
std::string Bitmap(unsigned width, unsigned height) {
  // BMP rows are padded to a multiple of four bytes. For a width of 37, 3 * 37 = 111 bytes become
  // 114 / 4 * 4 = 112, one of them padding.
  const unsigned row = (3 * width + 3) / 4 * 4;
  std::string bytes = "BM";
  archive_writer::AppendField(&bytes, 54 + row * height);
  archive_writer::AppendField(&bytes, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  archive_writer::AppendField(&bytes, 54);
  archive_writer::AppendField(&bytes, 40);
  archive_writer::AppendField(&bytes, width);
  archive_writer::AppendField(&bytes, height);
  Put16(&bytes, 1);
  Put16(&bytes, 24);
  // Compression, image size, both resolutions and both colour counts; zero is valid for each in an
  // uncompressed 24-bit picture.
  for (int i = 0; i < 6; ++i) archive_writer::AppendField(&bytes, 0);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < row; ++x) {
      // x counts bytes, not pixels, and the cast keeps the low eight bits: x = 110, y = 20 gives
      // 990, stored as 222.
      bytes.push_back(static_cast<char>(x < 3 * width ? (x * 7 + y * 11) : 0));
    }
  }
  return bytes;
}

// A tenth of a second of 8-bit mono sound at 8000 Hz.
std::string Sound() {
  const unsigned samples = 800;
  std::string bytes = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 836 for a file of 844.
  archive_writer::AppendField(&bytes, 36 + samples);
  bytes += "WAVEfmt ";
  archive_writer::AppendField(&bytes, 16);
  Put16(&bytes, 1);
  Put16(&bytes, 1);
  archive_writer::AppendField(&bytes, 8000);
  // Bytes per second, equal to the sample rate because a mono 8-bit sample is one byte.
  archive_writer::AppendField(&bytes, 8000);
  Put16(&bytes, 1);
  Put16(&bytes, 8);
  bytes += "data";
  archive_writer::AppendField(&bytes, samples);
  for (unsigned i = 0; i < samples; ++i) {
    // 8-bit WAV samples are unsigned around 0x80, so these two levels lie 64 below and above
    // silence. A period of 20 samples at 8000 Hz is a 400 Hz square wave.
    bytes.push_back(static_cast<char>(i % 20 < 10 ? 0x40 : 0xC0));
  }
  return bytes;
}

// 1 MiB of Shift-JIS lines: "表紙の言葉です。" and a number.
std::string LongText() {
  std::string text;
  for (int line = 0; text.size() < MiB; ++line) {
    text += "\x95\x5c\x8e\x86\x82\xcc\x8c\xbe\x97\x74\x82\xc5\x82\xb7\x81\x42 ";
    text += std::to_string(line) + "\r\n";
  }
  // The loop ends at or beyond 1 MiB; trimming makes the length exact, though the text may then
  // stop in the middle of a line.
  text.resize(MiB);
  return text;
}

bool Media(const std::string& dir) {
  // The blob's length is given because its first byte is zero: taken as a C string, it would be
  // empty.
  const std::vector<Entry> entries = {
      {"cg\\picture.bmp", Bitmap(37, 21)},
      {"se\\tone.wav", Sound()},
      // "表紙の言葉です。" in code page 932.
      {"text\\sjis.txt",
       "\x95\x5c\x8e\x86\x82\xcc\x8c\xbe\x97\x74\x82\xc5\x82\xb7\x81\x42\r\n"},
      {"text\\utf8.txt", "UTF-8 \xe3\x81\xa7\xe3\x81\x99\n"},
      {"data\\blob.dat", std::string("\x00\x01\x02\xff", 4)},
      {"text\\long.txt", LongText()},
  };
  return archive_writer::WriteFile(dir + "/media.arc",
                                   archive_writer::BuildArchive(entries));
}

bool Large(const std::string& dir) {
  std::vector<Entry> entries;
  for (int i = 0; i < 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "big\\%04d.bin", i);
    entries.push_back({name, ""});
  }
  std::string bytes = archive_writer::BuildArchive(entries);
  const std::size_t indexLength = archive_writer::IndexLength(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const archive_writer::Place place = archive_writer::PlaceOf(entries, i);
    // The entries were built empty, so their fields are rewritten to claim 1 MiB each, back to
    // back. The last starts at the index length plus 2999 MiB, which the 32-bit cast holds without
    // loss.
    bytes = archive_writer::WithField(
        bytes, place.offsetField,
        static_cast<std::uint32_t>(indexLength + i * MiB));
    bytes = archive_writer::WithField(bytes, place.sizeField, MiB);
  }
  const std::string path = dir + "/large.arc";
  if (!archive_writer::WriteFile(path, bytes)) return false;
  std::error_code error;
  // Growing the file adds bytes that read as zero without writing them, so the entries' claimed
  // ranges come to lie inside it. The error argument makes a failure a return value instead of an
  // exception.
  std::filesystem::resize_file(path, LargeLength, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_fixtures DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The first failure stops the rest, and archives written before it stay in the directory.
  if (!Broken(dir) || !Many(dir) || !Problems(dir) || !Large(dir) ||
      !Media(dir)) {
    std::fprintf(stderr, "web_fixtures: cannot write below %s\n", argv[1]);
    return 1;
  }
  return 0;
}
