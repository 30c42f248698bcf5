// SPDX-License-Identifier: MIT
// Writes code page 932 as this system's iconv decodes it, as a C++ table,
// so that the page names files exactly as arcpack on Linux does.
#include <iconv.h>

#include <cstdio>
#include <cstring>

namespace {

// The character `bytes` decode to, or 0 when they are none.
unsigned long Decode(iconv_t descriptor, const char* bytes, std::size_t width) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char in[2];
  std::memcpy(in, bytes, width);
  char* from = in;
  std::size_t inLeft = width;
  unsigned char out[8];
  char* to = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  if (iconv(descriptor, &from, &inLeft, &to, &outLeft) ==
          static_cast<std::size_t>(-1) ||
      inLeft != 0 || outLeft != 4) {
    return 0;
  }
  // Code page 932 decodes within the first plane: the table holds 16 bits.
  if (out[2] != 0 || out[3] != 0) return 0;
  return static_cast<unsigned long>(out[0]) |
         static_cast<unsigned long>(out[1]) << 8 |
         static_cast<unsigned long>(out[2]) << 16 |
         static_cast<unsigned long>(out[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table_gen OUTPUT\n");
    return 2;
  }
  iconv_t descriptor = iconv_open("UTF-32LE", "CP932");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by cp932_table_gen from this system's iconv.\n");
  // Single bytes 0x80 to 0xFF; lead bytes give 0 here.
  std::fprintf(out, "constexpr unsigned short SingleByteTable[128] = {\n");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char bytes[1] = {static_cast<char>(byte)};
    std::fprintf(out, "0x%lx,%s", Decode(descriptor, bytes, 1),
                 byte % 16 == 15 ? "\n" : "");
  }
  std::fprintf(out, "};\n");
  // Every pair: lead * 256 + trail for leads 0x80 to 0xFF.
  std::fprintf(out, "constexpr unsigned short DoubleByteTable[128 * 256] = {\n");
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::fprintf(out, "0x%lx,%s", trail == 0 ? 0 : Decode(descriptor, bytes, 2),
                   trail % 16 == 15 ? "\n" : "");
    }
  }
  std::fprintf(out, "};\n");
  iconv_close(descriptor);
  return std::fclose(out) == 0 ? 0 : 1;
}
