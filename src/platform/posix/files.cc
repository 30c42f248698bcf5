// Streams, the code page and path mapping: the part of the POSIX back end
// that the tests' fake back end links as it is.
#include <csignal>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace {

FILE* AsFile(Stream* stream) { return reinterpret_cast<FILE*>(stream); }

Stream* Open(const char* path, const char* mode) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) return nullptr;
  return reinterpret_cast<Stream*>(std::fopen(native, mode));
}

}  // namespace

Stream* OpenTextForReading(const char* path) { return Open(path, "r"); }

Stream* OpenBytesForReading(const char* path) { return Open(path, "rb"); }

Stream* CreateBytesForWriting(const char* path) {
  // A file-size limit must show up as a short write, not kill the process.
  static const bool ignoring = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignoring;
  return Open(path, "wb");
}

std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count) {
  return std::fread(buffer, 1, count, AsFile(stream));
}

int ReadByte(Stream* stream) {
  const int byte = std::getc(AsFile(stream));
  return byte == EOF ? -1 : byte;
}

std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count) {
  return std::fwrite(buffer, 1, count, AsFile(stream));
}

bool SeekTo(Stream* stream, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return fseeko(AsFile(stream), static_cast<off_t>(position), SEEK_SET) == 0;
}

std::uint64_t CurrentPosition(Stream* stream) {
  const off_t position = ftello(AsFile(stream));
  return position < 0 ? UINT64_MAX : static_cast<std::uint64_t>(position);
}

bool CloseStream(Stream* stream) { return std::fclose(AsFile(stream)) == 0; }

bool IsLeadByte(unsigned char byte) { return posix::IsCp932LeadByte(byte); }

}  // namespace platform
