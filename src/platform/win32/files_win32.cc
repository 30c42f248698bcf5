// Streams and the code page of the Win32 back end: the part that the tests'
// fake back end links as it is. The tool's paths are already the system's
// ANSI byte strings, so every call takes them as they are.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/move_through_buffer.h"
#include "platform/streams.h"
#include "platform/win32/win32.h"

namespace platform {
namespace {

using win32::AsFile;

// Other programs may hold the file open meanwhile, for reading or writing.
Stream* Open(const char* path, const char* mode) {
  return reinterpret_cast<Stream*>(_fsopen(path, mode, _SH_DENYNO));
}

}  // namespace

Stream* OpenTextForReading(const char* path) { return Open(path, "r"); }

Stream* OpenBytesForReading(const char* path) { return Open(path, "rb"); }

Stream* CreateBytesForWriting(const char* path) { return Open(path, "wb"); }

// Native paths are the tool's paths here.
Stream* OpenNativeBytesForReading(const char* nativePath) {
  return Open(nativePath, "rb");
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

// Flushed on its own first: wine's runtime closes with success even when
// the last buffered bytes could not be written.
bool CloseStream(Stream* stream) {
  FILE* file = AsFile(stream);
  const bool flushed = std::fflush(file) == 0;
  return std::fclose(file) == 0 && flushed;
}

bool win32::NamesOpenFile(Stream* stream, const char* path) {
  const auto open =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(AsFile(stream))));
  // No access asked: only the file's identity is read.
  const HANDLE named = CreateFileA(
      path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  const bool same = GetFileInformationByHandle(named, &a) != FALSE &&
                    GetFileInformationByHandle(open, &b) != FALSE &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(named);
  return same;
}

FileKind KindOfOpenFile(Stream* stream, std::uint64_t* length) {
  const auto handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(AsFile(stream))));
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &info) == FALSE) {
    return FileKind::Other;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileKind::Directory;
  }
  *length = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return FileKind::Regular;
}

Transfer ReadBytesAt(Stream* stream, std::uint64_t offset, void* buffer,
                std::size_t count) {
  if (!SeekTo(stream, offset)) return Transfer{0, errno != 0 ? errno : EINVAL};
  FILE* file = AsFile(stream);
  const std::size_t got = std::fread(buffer, 1, count, file);
  const int error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
  std::clearerr(file);
  return Transfer{got, got < count ? error : 0};
}

Transfer WriteAllBytes(Stream* stream, const void* buffer, std::size_t count) {
  errno = 0;
  const std::size_t put = WriteBytes(stream, buffer, count);
  return Transfer{put, put < count ? (errno != 0 ? errno : ENOSPC) : 0};
}

// Every byte passes through the buffer here: no in-kernel copy to ask for.
Moved MoveBytes(Stream* from, ByteRange range, Stream* to, Scratch scratch) {
  Moved moved{0, false, 0, 0};
  MoveThroughBuffer(from, range, to, scratch, &moved);
  return moved;
}

int LastError() { return errno; }

const char* ErrorText(int error) { return std::strerror(error); }

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace platform

namespace platform {

// The runtime's own buffer serves byte reads and ranges alike.
void DropReadAhead(Stream*) {}

}  // namespace platform
