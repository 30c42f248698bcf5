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

// A positioned read is a ReadFile at an OVERLAPPED offset on the stream's
// own handle, so threads read one stream at once with no seek between
// them. On a synchronous handle that read still moves the file pointer,
// which msvcrt's buffered reads and ftell go by: so the first positioned
// read notes the pointer, and the next call that goes by it puts it back
// first, and waits while any positioned read is under way. Putting it back
// after every read cost two calls of the system each, which tripled the
// time of -j 1 under wine. XP has no slim locks and no one-time setup: each
// stream's guard is a word that interlocked calls change, zero when idle,
// in its descriptor's slot.
struct Guard {
  volatile LONG state;  // positioned reads under way, or Busy
  FILE* moved;  // the stream whose pointer is to be put back, or nullptr
  LARGE_INTEGER pointer;  // where it was before
  FILE* disk;  // a stream Open found on a disk file, or nullptr
};
// A call that goes by the pointer is under way, or the pointer is being
// noted.
constexpr LONG Busy = -1;
// msvcrt's limit of descriptors; past it, streams share one guard and
// their positioned reads take it whole, one at a time.
constexpr int GuardSlots = 2048;
Guard guards[GuardSlots];
Guard beyond;

Guard* GuardOf(FILE* file, bool* own) {
  const int descriptor = _fileno(file);
  *own = descriptor >= 0 && descriptor < GuardSlots;
  return *own ? &guards[descriptor] : &beyond;
}

// Waits are short (a read of 128 KiB at most): yield, and only then sleep.
void Wait(int round) { Sleep(round < 64 ? 0 : 1); }

bool Take(Guard* guard, LONG from, LONG to) {
  return InterlockedCompareExchange(&guard->state, to, from) == from;
}

void NotePointer(Guard* guard, FILE* file, HANDLE handle) {
  LARGE_INTEGER none;
  none.QuadPart = 0;
  guard->moved =
      SetFilePointerEx(handle, none, &guard->pointer, FILE_CURRENT) != FALSE
          ? file
          : nullptr;
}

void RestorePointer(Guard* guard, FILE* file) {
  if (guard->moved != file) return;
  SetFilePointerEx(HandleOf(file), guard->pointer, nullptr, FILE_BEGIN);
  guard->moved = nullptr;
}

// Holds a stream's guard for a call that goes by its file pointer.
class Sequential {
 public:
  explicit Sequential(FILE* file) {
    bool own = false;
    guard_ = GuardOf(file, &own);
    for (int round = 0; !Take(guard_, 0, Busy); ++round) Wait(round);
    RestorePointer(guard_, file);
  }
  ~Sequential() { InterlockedExchange(&guard_->state, 0); }
  Sequential(const Sequential&) = delete;
  Sequential& operator=(const Sequential&) = delete;

 private:
  Guard* guard_;
};

void EnterReader(Guard* guard, FILE* file, HANDLE handle) {
  for (int round = 0;; ++round) {
    const LONG now = guard->state;
    if (now > 0 && Take(guard, now, now + 1)) return;
    if (now == 0 && Take(guard, 0, Busy)) {
      if (guard->moved != file) NotePointer(guard, file, handle);
      InterlockedExchange(&guard->state, 1);
      return;
    }
    if (now == Busy) Wait(round);
  }
}

void LeaveReader(Guard* guard) { InterlockedDecrement(&guard->state); }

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

// Reads at `offset` until `count` bytes, the end of the file or an error.
Transfer ReadAt(HANDLE handle, std::uint64_t offset, unsigned char* bytes,
                std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED at{};
    const std::uint64_t where = offset + done;
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    const std::size_t left = count - done;
    const DWORD ask = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD got = 0;
    if (ReadFile(handle, bytes + done, ask, &got, &at) == FALSE) {
      const DWORD error = GetLastError();
      return Transfer{done, error == ERROR_HANDLE_EOF ? 0 : ErrorNumberOf(error)};
    }
    if (got == 0) break;
    done += got;
  }
  return Transfer{done, 0};
}

// Other programs may hold the file open meanwhile, for reading or writing.
// A disk file is noted as one, so that its positioned reads need not ask.
Stream* Open(const char* path, const char* mode) {
  FILE* file = _fsopen(path, mode, _SH_DENYNO);
  if (file == nullptr) return nullptr;
  bool own = false;
  Guard* guard = GuardOf(file, &own);
  if (own) {
    guard->moved = nullptr;
    guard->disk = GetFileType(HandleOf(file)) == FILE_TYPE_DISK ? file : nullptr;
  }
  return reinterpret_cast<Stream*>(file);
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
  FILE* file = AsFile(stream);
  const Sequential hold(file);
  return std::fread(buffer, 1, count, file);
}

int ReadByte(Stream* stream) {
  FILE* file = AsFile(stream);
  const Sequential hold(file);
  const int byte = std::getc(file);
  return byte == EOF ? -1 : byte;
}

std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count) {
  FILE* file = AsFile(stream);
  const Sequential hold(file);
  return std::fwrite(buffer, 1, count, file);
}

// fseek and ftell stop at 2 GiB - 1 here: long is 32 bits even on Win64.
bool SeekTo(Stream* stream, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  FILE* file = AsFile(stream);
  const Sequential hold(file);
  return _fseeki64(file, static_cast<__int64>(position), SEEK_SET) == 0;
}

std::uint64_t CurrentPosition(Stream* stream) {
  FILE* file = AsFile(stream);
  const Sequential hold(file);
  const __int64 position = _ftelli64(file);
  return position < 0 ? UINT64_MAX : static_cast<std::uint64_t>(position);
}

// Flushed on its own first: wine's runtime closes with success even when
// the last buffered bytes could not be written.
bool CloseStream(Stream* stream) {
  FILE* file = AsFile(stream);
  bool own = false;
  Guard* guard = GuardOf(file, &own);
  if (own) {
    // The descriptor's next stream starts afresh.
    guard->moved = nullptr;
    guard->disk = nullptr;
  }
  const bool flushed = std::fflush(file) == 0;
  return std::fclose(file) == 0 && flushed;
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
  auto* bytes = static_cast<unsigned char*>(buffer);
  if (!own) {
    const Sequential hold(file);
    NotePointer(guard, file, handle);
    const Transfer got = ReadAt(handle, offset, bytes, count);
    RestorePointer(guard, file);
    return got;
  }
  EnterReader(guard, file, handle);
  const Transfer got = ReadAt(handle, offset, bytes, count);
  LeaveReader(guard);
  return got;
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

// msvcrt's strerror fills a buffer of the calling thread's own, which it
// may fail to allocate.
const char* ErrorText(int error) {
  const char* text = std::strerror(error);
  return text != nullptr ? text : "Unknown error";
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace platform

namespace platform {

// The runtime's own buffer serves byte reads and ranges alike.
void DropReadAhead(Stream*) {}

}  // namespace platform
