// SPDX-License-Identifier: MIT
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

HANDLE HandleOf(FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// A positioned read moves the handle's file pointer to its offset, reads,
// and puts the pointer back, all while it holds the stream's guard: so no
// two readers share a position, and msvcrt's buffered reads and ftell,
// which go by the pointer, find it where they left it. A ReadFile at an
// OVERLAPPED offset would need no pointer, but under wine each one costs
// ten times a plain read (0.85-1.2 s against 0.09-0.10 s for 512 MiB in
// 64 KiB reads). XP has no slim locks and no one-time setup: each
// stream's guard is a word that interlocked calls change, in its
// descriptor's slot; reads hold it for one read of 128 KiB at most.
struct Guard {
  volatile LONG held;
  FILE* disk;  // a stream Open found on a disk file, or nullptr
};
// msvcrt's limit of descriptors; past it, streams share one guard.
constexpr int GuardSlots = 2048;
Guard guards[GuardSlots];
Guard beyond;

Guard* GuardOf(FILE* file, bool* own) {
  const int descriptor = _fileno(file);
  *own = descriptor >= 0 && descriptor < GuardSlots;
  return *own ? &guards[descriptor] : &beyond;
}

// Holds a stream's guard for a call that goes by its file pointer. Waits
// are short: yield, and only then sleep.
class Hold {
 public:
  explicit Hold(FILE* file) {
    bool own = false;
    guard_ = GuardOf(file, &own);
    for (int round = 0;
         InterlockedCompareExchange(&guard_->held, 1, 0) != 0; ++round) {
      Sleep(round < 64 ? 0 : 1);
    }
  }
  ~Hold() { InterlockedExchange(&guard_->held, 0); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Guard* guard_;
};

// ReadFile's failures as the runtime's errno, for ErrorText.
int ErrorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Reads at `offset` until `count` bytes, the end of the file or an error,
// and puts the file pointer back where it was. The caller holds the guard.
Transfer ReadAt(HANDLE handle, std::uint64_t offset, unsigned char* bytes,
                std::size_t count) {
  LARGE_INTEGER none;
  none.QuadPart = 0;
  LARGE_INTEGER was;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(handle, none, &was, FILE_CURRENT) == FALSE ||
      SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) == FALSE) {
    return Transfer{0, ErrorNumberOf(GetLastError())};
  }
  Transfer got{0, 0};
  while (got.bytes < count) {
    const std::size_t left = count - got.bytes;
    const DWORD ask = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD read = 0;
    if (ReadFile(handle, bytes + got.bytes, ask, &read, nullptr) == FALSE) {
      const DWORD error = GetLastError();
      if (error != ERROR_HANDLE_EOF) got.error = ErrorNumberOf(error);
      break;
    }
    if (read == 0) break;
    got.bytes += read;
  }
  SetFilePointerEx(handle, was, nullptr, FILE_BEGIN);
  return got;
}

// Other programs may hold the file open meanwhile, for reading or writing.
// A disk file is noted as one, so that its positioned reads need not ask.
Stream* Open(const char* path, const char* mode, int* error) {
  FILE* file = _fsopen(path, mode, _SH_DENYNO);
  if (file == nullptr) {
    if (error != nullptr) *error = errno;
    return nullptr;
  }
  bool own = false;
  Guard* guard = GuardOf(file, &own);
  if (own) {
    guard->disk = GetFileType(HandleOf(file)) == FILE_TYPE_DISK ? file : nullptr;
  }
  return reinterpret_cast<Stream*>(file);
}

}  // namespace

Stream* OpenTextForReading(const char* path, int* error) {
  return Open(path, "r", error);
}

Stream* OpenBytesForReading(const char* path, int* error) {
  return Open(path, "rb", error);
}

Stream* CreateBytesForWriting(const char* path, int* error) {
  return Open(path, "wb", error);
}

// Native paths are the tool's paths here.
Stream* OpenNativeBytesForReading(const char* nativePath, int* error) {
  return Open(nativePath, "rb", error);
}

std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count) {
  FILE* file = AsFile(stream);
  const Hold hold(file);
  return std::fread(buffer, 1, count, file);
}

int ReadByte(Stream* stream) {
  FILE* file = AsFile(stream);
  const Hold hold(file);
  const int byte = std::getc(file);
  return byte == EOF ? -1 : byte;
}

std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count) {
  FILE* file = AsFile(stream);
  const Hold hold(file);
  return std::fwrite(buffer, 1, count, file);
}

// fseek and ftell stop at 2 GiB - 1 here: long is 32 bits even on Win64.
bool SeekTo(Stream* stream, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  FILE* file = AsFile(stream);
  const Hold hold(file);
  return _fseeki64(file, static_cast<__int64>(position), SEEK_SET) == 0;
}

std::uint64_t CurrentPosition(Stream* stream) {
  FILE* file = AsFile(stream);
  const Hold hold(file);
  const __int64 position = _ftelli64(file);
  return position < 0 ? UINT64_MAX : static_cast<std::uint64_t>(position);
}

// Flushed on its own first: wine's runtime closes with success even when
// the last buffered bytes could not be written. The runtime does not always
// set errno for a failed write: EIO then.
bool CloseStream(Stream* stream, int* error) {
  FILE* file = AsFile(stream);
  bool own = false;
  Guard* guard = GuardOf(file, &own);
  // The descriptor's next stream starts afresh.
  if (own) guard->disk = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if ((!flushed || !closed) && error != nullptr) {
    *error = errno != 0 ? errno : EIO;
  }
  return closed && flushed;
}

bool win32::NamesOpenFile(Stream* stream, const char* path) {
  const HANDLE open = HandleOf(AsFile(stream));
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
  const HANDLE handle = HandleOf(AsFile(stream));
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

// A pipe or a device has no offsets to read at.
Transfer ReadBytesAt(Stream* stream, std::uint64_t offset, void* buffer,
                     std::size_t count) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return Transfer{0, EINVAL};
  FILE* file = AsFile(stream);
  const HANDLE handle = HandleOf(file);
  if (handle == INVALID_HANDLE_VALUE) return Transfer{0, EBADF};
  bool own = false;
  Guard* guard = GuardOf(file, &own);
  if ((!own || guard->disk != file) && GetFileType(handle) != FILE_TYPE_DISK) {
    return Transfer{0, ESPIPE};
  }
  const Hold hold(file);
  return ReadAt(handle, offset, static_cast<unsigned char*>(buffer), count);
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

CopyMethod CopyMethodFor(Stream*, int) { return CopyMethod::Buffer; }

bool ForceCopyMethod(CopyMethod method) {
  return method == CopyMethod::Chosen || method == CopyMethod::Buffer;
}

// msvcrt's strerror fills a buffer of the calling thread's own, which it
// may fail to allocate. A marked number is the system's code, in its words,
// in one buffer: only MakeNativeDirectoryTree gives one, on the main thread.
const char* ErrorText(int error) {
  if ((error & win32::SystemErrorMark) != 0) {
    static char text[256];
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error & ~win32::SystemErrorMark), 0, text,
        sizeof text, nullptr);
    // The system's text ends in CR LF.
    DWORD kept = length;
    while (kept > 0 && (text[kept - 1] == '\r' || text[kept - 1] == '\n' ||
                        text[kept - 1] == '.')) {
      --kept;
    }
    text[kept] = 0;
    return kept > 0 ? text : "the system refused";
  }
  const char* text = std::strerror(error);
  return text != nullptr ? text : "Unknown error";
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace platform

namespace platform {

// The runtime's own buffer serves byte reads and ranges alike.
void DropReadAhead(Stream*) {}

}  // namespace platform
