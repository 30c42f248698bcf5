// SPDX-License-Identifier: MIT
// Writes one benchmark workload three ways, all holding the same files under
// the same paths:
//   NAME.arc   an archive of the tool's format, laid out by archive_writer
//   NAME.tar   a plain ustar file for tar and bsdtar
//   NAME.list  the directories and byte ranges, for the per-file floor
//   make_workload small|interleaved|mixed|large DIRECTORY
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "platform/posix/native_path.h"

namespace {

using archive_writer::Entry;

// Headers take one block each, and file data is zero-padded to a multiple of it.
constexpr std::size_t TarBlock = 512;
constexpr std::uint64_t Seed = 0x6172636265u;  // fixed: runs compare alike

// The state is the whole generator, so one seed fixes every later draw. Adding, dropping or
// reordering a draw changes all the sizes and bytes that follow it.
struct Random {
  std::uint64_t state;
  // splitmix64: the same sequence with every compiler and library.
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and
  // can't round up to 1.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  // Both ends are included, and low must not exceed high: high == low - 1 would make the divisor
  // 0.
  std::size_t Between(std::size_t low, std::size_t high) {
    return low + static_cast<std::size_t>(Next() % (high - low + 1));
  }
};

// Takes one draw per 8 bytes and one for each byte left over, so 13 bytes cost 1 + 5 draws.
std::string Bytes(std::size_t length, Random* random) {
  std::string bytes(length, '\0');
  std::size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    const std::uint64_t word = random->Next();
    std::memcpy(&bytes[at], &word, 8);
  }
  for (; at < length; ++at) bytes[at] = static_cast<char>(random->Next());
  return bytes;
}

// The format must take exactly one size_t; text past 63 characters is cut off.
std::string Numbered(const char* format, std::size_t number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The file count must divide evenly by the directory count. With 29 directories, 3000 / 29 is 103
// and file 2999 would land in directory 29, one past the last.
constexpr std::size_t SmallEntries = 3000;
constexpr std::size_t SmallDirectories = 30;

// 3000 files of 1 to 4 KiB in 30 directories; grouped keeps each directory's
// files together, interleaved deals them out one directory after the other.
std::vector<Entry> SmallFiles(bool interleaved) {
  Random random{Seed};
  std::vector<Entry> entries;
  const std::size_t perDirectory = SmallEntries / SmallDirectories;
  for (std::size_t i = 0; i < SmallEntries; ++i) {
    // File 31 goes to directory 31 % 30 = 1 when interleaved and to 31 / 100 = 0 when grouped. The
    // draws don't depend on this choice, so file i has the same size and bytes in both layouts.
    const std::size_t directory =
        interleaved ? i % SmallDirectories : i / perDirectory;
    entries.push_back({Numbered("data\\d%02zu", directory) +
                           Numbered("\\f%04zu.bin", i),
                       Bytes(random.Between(1024, 4096), &random)});
  }
  return entries;
}

// 3000 files, sizes log-uniform from 1 KiB to 1 MiB (about 430 MiB), in 30
// directories, half of them under a Japanese name ("表紙" is 95 5C 8E 86:
// its first character's second byte is a backslash).
std::vector<Entry> MixedFiles() {
  Random random{Seed};
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < SmallEntries; ++i) {
    const std::size_t directory = i / (SmallEntries / SmallDirectories);
    const std::string parent =
        directory % 2 == 0 ? "cg\\" : "\x95\x5c\x8e\x86\\";
    // The exponent runs over [0, 10), so a draw of 0.5 gives 1024 * 2^5 = 32768 bytes, and 1 MiB
    // itself is not reached.
    const double size = 1024.0 * std::exp2(10.0 * random.Unit());
    entries.push_back({parent + Numbered("%02zu", directory) +
                           Numbered("\\f%04zu.bin", i),
                       Bytes(static_cast<std::size_t>(size), &random)});
  }
  return entries;
}

constexpr std::size_t LargeEntries = 8;
// 64 MiB each, 512 MiB over the eight files, held in memory as entries and once more while main
// has the built archive.
constexpr std::size_t LargeSize = 64u << 20;

std::vector<Entry> LargeFiles() {
  Random random{Seed};
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < LargeEntries; ++i) {
    entries.push_back({Numbered(i < LargeEntries / 2 ? "movie\\m%zu.bin"
                                                     : "voice\\v%zu.bin",
                                i),
                       Bytes(LargeSize, &random)});
  }
  return entries;
}

// Sets *native only on success. The tar and the list use this mapped name, while the archive is
// built from the entry's own name.
bool Native(const std::string& name, std::string* native) {
  char mapped[platform::posix::NativePathCapacity];
  if (!platform::posix::MapToNativePath(name.c_str(), mapped, sizeof mapped)) {
    return false;
  }
  *native = mapped;
  return true;
}

// Fills the field with width - 1 zero-padded digits and a NUL: 0644 in a field of 8 becomes
// "0000644". A field of 12 holds sizes below 8 GiB.
void Octal(char* field, std::size_t width, std::uint64_t value) {
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
}

bool TarHeader(std::FILE* out, const std::string& name, char type,
               std::uint64_t size) {
  char header[TarBlock] = {};
  // The ustar prefix field stays empty, so the whole path must fit the 100-byte name field. A name
  // of exactly 100 bytes goes in without a NUL, which the format allows.
  if (name.size() > 100) return false;
  std::memcpy(header, name.data(), name.size());
  Octal(header + 100, 8, type == '5' ? 0755 : 0644);
  Octal(header + 108, 8, 0);
  Octal(header + 116, 8, 0);
  Octal(header + 124, 12, size);
  Octal(header + 136, 12, 1700000000);
  header[156] = type;
  // Six bytes, because the magic includes its NUL; the version "00" after it has none.
  std::memcpy(header + 257, "ustar", 6);
  std::memcpy(header + 263, "00", 2);
  // The checksum counts its own field as eight spaces, so this step and the sum come after every
  // other field is set.
  std::memset(header + 148, ' ', 8);
  unsigned sum = 0;
  for (const char byte : header) sum += static_cast<unsigned char>(byte);
  // The sum is at most 512 * 255, which fits six octal digits. The NUL follows them and the eighth
  // byte keeps its space.
  std::snprintf(header + 148, 8, "%06o", sum);
  return std::fwrite(header, 1, TarBlock, out) == TarBlock;
}

// Every directory level of `native` (a relative file path), top down.
std::vector<std::string> Levels(const std::string& native) {
  std::vector<std::string> levels;
  // "cg/02/f0200.bin" gives "cg" and then "cg/02"; the file name has no slash after it and is left
  // out.
  for (std::size_t at = native.find('/'); at != std::string::npos;
       at = native.find('/', at + 1)) {
    levels.push_back(native.substr(0, at));
  }
  return levels;
}

// The archive offsets are computed, not read back: a running sum from firstOffset. They hold only
// if the archive stores the data back to back in the order of entries.
bool WriteTarAndList(const std::vector<Entry>& entries,
                     std::uint32_t firstOffset, const std::string& tarPath,
                     const std::string& listPath) {
  std::FILE* tar = std::fopen(tarPath.c_str(), "wb");
  std::FILE* list = std::fopen(listPath.c_str(), "w");
  bool ok = tar != nullptr && list != nullptr;
  std::set<std::string> made;
  std::uint64_t offset = firstOffset;
  static const char padding[TarBlock] = {};
  for (const Entry& entry : entries) {
    std::string native;
    // Testing ok first also covers a failed fopen, so neither stream is used while null.
    if (!ok || !Native(entry.name, &native)) {
      ok = false;
      break;
    }
    for (const std::string& level : Levels(native)) {
      // Interleaved files return to the same directories, so a level already in the set is
      // skipped. Parents come before children, as the list's reader makes each directory with a
      // single mkdirat.
      if (!made.insert(level).second) continue;
      ok = ok && TarHeader(tar, level + "/", '5', 0);
      std::fprintf(list, "dir %s\n", level.c_str());
    }
    ok = ok && TarHeader(tar, native, '0', entry.data.size());
    ok = ok && std::fwrite(entry.data.data(), 1, entry.data.size(), tar) ==
                   entry.data.size();
    // 1300 bytes leave 276 in the last block and need 236 more; the outer remainder turns 512 into
    // 0 when the data already ends on a block.
    const std::size_t tail = (TarBlock - entry.data.size() % TarBlock) % TarBlock;
    ok = ok && std::fwrite(padding, 1, tail, tar) == tail;
    std::fprintf(list, "file %llu %zu %s\n",
                 static_cast<unsigned long long>(offset), entry.data.size(),
                 native.c_str());
    offset += entry.data.size();
  }
  // Two zero blocks mark the end of a tar archive.
  for (int i = 0; ok && i < 2; ++i) {
    ok = std::fwrite(padding, 1, TarBlock, tar) == TarBlock;
  }
  // Buffered bytes may fail to reach the disk only at this point, so the result of closing counts
  // too.
  if (tar != nullptr && std::fclose(tar) != 0) ok = false;
  if (list != nullptr && std::fclose(list) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_workload small|interleaved|mixed|large DIR\n");
    return 2;
  }
  const std::string kind = argv[1];
  std::vector<Entry> entries;
  if (kind == "small" || kind == "interleaved") {
    entries = SmallFiles(kind == "interleaved");
  } else if (kind == "mixed") {
    entries = MixedFiles();
  } else if (kind == "large") {
    entries = LargeFiles();
  } else {
    std::fprintf(stderr, "unknown workload %s\n", argv[1]);
    return 2;
  }
  const std::string base = std::string(argv[2]) + "/" + kind;
  std::uint32_t firstOffset = 0;
  {
    // The archive string lives only in this block, so its memory is freed before the tar is
    // written.
    const std::string archive = archive_writer::BuildArchive(entries);
    firstOffset =
        static_cast<std::uint32_t>(archive_writer::IndexLength(entries));
    if (!archive_writer::WriteFile(base + ".arc", archive)) {
      std::fprintf(stderr, "cannot write %s.arc\n", base.c_str());
      return 1;
    }
  }
  if (!WriteTarAndList(entries, firstOffset, base + ".tar", base + ".list")) {
    std::fprintf(stderr, "cannot write %s.tar or %s.list\n", base.c_str(),
                 base.c_str());
    return 1;
  }
  return 0;
}
