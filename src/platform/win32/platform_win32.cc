// The Win32 back end. The tool's paths are already the system's ANSI byte
// strings, so every call takes them as they are.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {
namespace {

FILE* AsFile(Stream* stream) { return reinterpret_cast<FILE*>(stream); }

// Other programs may hold the file open meanwhile, for reading or writing.
Stream* Open(const char* path, const char* mode) {
  return reinterpret_cast<Stream*>(_fsopen(path, mode, _SH_DENYNO));
}

}  // namespace

void* ObtainLocalBlock(std::size_t size) {
  return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size);
}

void ReleaseLocalBlock(void* block) {
  if (block == nullptr) return;
  LocalFree(LocalHandle(block));
}

void* ObtainGlobalBlock(std::size_t size) {
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

void ReleaseGlobalBlock(void* block) {
  if (block == nullptr) return;
  GlobalFree(GlobalHandle(block));
}

Stream* OpenTextForReading(const char* path) { return Open(path, "r"); }

Stream* OpenBytesForReading(const char* path) { return Open(path, "rb"); }

Stream* CreateBytesForWriting(const char* path) { return Open(path, "wb"); }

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

// fseek and ftell stop at 2 GiB - 1 here: long is 32 bits even on Win64.
bool SeekTo(Stream* stream, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return _fseeki64(AsFile(stream), static_cast<__int64>(position), SEEK_SET) ==
         0;
}

std::uint64_t CurrentPosition(Stream* stream) {
  const __int64 position = _ftelli64(AsFile(stream));
  return position < 0 ? UINT64_MAX : static_cast<std::uint64_t>(position);
}

bool CloseStream(Stream* stream) { return std::fclose(AsFile(stream)) == 0; }

void MakeDirectory(const char* path) { CreateDirectoryA(path, nullptr); }

bool NamesIgnoreCase() { return true; }

void ShowAlertBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_ICONWARNING | MB_OK);
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

// The bytes go out as they are: the console's code page is the user's.
void WriteConsoleText(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

int ReadConsoleByte() {
  // Text mode drops the carriage return of each CR LF; a runtime started in
  // binary mode (_fmode, binmode.o) would hand it to the answer.
  static const bool textMode = _setmode(_fileno(stdin), _O_TEXT) != -1;
  (void)textMode;
  const int byte = std::getchar();
  return byte == EOF ? -1 : byte;
}

}  // namespace platform
