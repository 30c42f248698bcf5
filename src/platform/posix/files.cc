// Streams, the code page and path mapping: the part of the POSIX back end
// that the tests' fake back end links as it is.
//
// A stream is a descriptor and a position, not a stdio FILE: the copier
// reads whole ranges, so a second buffer would only copy every byte twice
// and cost an fstat per open. Positioning is bookkeeping; reads are
// positioned reads. Only byte reads (the index walk) get a small
// read-ahead, made on first use.
//
// MoveBytes reads into the caller's buffer and writes from it: measured
// against the kernel's own copy (copy_file_range) and writes from a mapping
// of the archive, positioned reads of at most 128 KiB were as fast on tmpfs
// and the fastest and steadiest on ext4, where the kernel's copy from
// offsets that are no multiple of the page size makes small page-cache
// folios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/move_through_buffer.h"
#include "platform/streams.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stream.h"

namespace platform {

struct Stream {
  int descriptor;
  bool writing;
  // Cleared when a positioned read meets a pipe or the like: such a file is
  // then read in sequence and has no position to tell, as with stdio.
  bool seekable;
  // Reading: where the next read starts. Writing: bytes written so far.
  std::uint64_t position;
  unsigned char* ahead;  // nullptr until the first byte read
  std::uint64_t aheadStart;
  std::size_t aheadLength;
};

namespace {

constexpr std::size_t ReadAheadSize = 4096;

Stream* OnDescriptor(int descriptor, bool writing) {
  auto* stream = static_cast<Stream*>(std::malloc(sizeof(Stream)));
  if (stream == nullptr) return nullptr;
  *stream = Stream{};
  stream->descriptor = descriptor;
  stream->writing = writing;
  stream->seekable = true;
  return stream;
}

// Opens for reading never block: a FIFO without a writer would wait
// forever. A regular file then reads as usual; anything else keeps
// O_NONBLOCK, so a read with nothing there ends rather than waits.
Stream* OpenNative(const char* native, int flags, bool writing) {
  if (!writing) flags |= O_NONBLOCK;
  const int descriptor = open(native, flags | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  struct stat info;
  if (!writing && fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  }
  Stream* stream = OnDescriptor(descriptor, writing);
  if (stream == nullptr) {
    close(descriptor);
    errno = ENOMEM;
  }
  return stream;
}

Stream* Open(const char* path, int flags, bool writing) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  return OpenNative(native, flags, writing);
}

// Reads at `position` until `count` bytes, the end of the file or an error;
// with `once`, takes what one read gives, as a pipe may never give more.
// errno is 0 after an end of file, the read's error otherwise.
std::size_t ReadFrom(Stream* stream, std::uint64_t position,
                     unsigned char* buffer, std::size_t count, bool once) {
  std::size_t done = 0;
  errno = 0;
  while (done < count) {
    const ssize_t got =
        stream->seekable
            ? pread(stream->descriptor, buffer + done, count - done,
                    static_cast<off_t>(position + done))
            : read(stream->descriptor, buffer + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == ESPIPE && stream->seekable) {
      stream->seekable = false;
      continue;
    }
    if (got == 0) errno = 0;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    if (once) break;
  }
  return done;
}

// Copies what the read-ahead holds at the stream's position.
std::size_t TakeFromAhead(Stream* stream, unsigned char* buffer,
                          std::size_t count) {
  if (stream->ahead == nullptr || stream->position < stream->aheadStart ||
      stream->position >= stream->aheadStart + stream->aheadLength) {
    return 0;
  }
  const std::size_t at =
      static_cast<std::size_t>(stream->position - stream->aheadStart);
  std::size_t length = stream->aheadLength - at;
  if (length > count) length = count;
  std::memcpy(buffer, stream->ahead + at, length);
  stream->position += length;
  return length;
}

bool FillAhead(Stream* stream) {
  if (stream->ahead == nullptr) {
    stream->ahead = static_cast<unsigned char*>(std::malloc(ReadAheadSize));
    if (stream->ahead == nullptr) return false;
  }
  stream->aheadStart = stream->position;
  stream->aheadLength =
      ReadFrom(stream, stream->position, stream->ahead, ReadAheadSize, true);
  return stream->aheadLength > 0;
}

}  // namespace

namespace posix {

Stream* WrapDescriptor(int descriptor, bool writing) {
  Stream* stream = OnDescriptor(descriptor, writing);
  if (stream == nullptr) {
    close(descriptor);
    errno = ENOMEM;
  }
  return stream;
}



void IgnoreFileSizeSignal() {
  // A file-size limit must show up as a short write, not kill the process.
  static std::atomic<bool> ignoring{false};
  if (!ignoring.exchange(true)) std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace posix

Stream* OpenTextForReading(const char* path) {
  return Open(path, O_RDONLY, false);
}

Stream* OpenBytesForReading(const char* path) {
  return Open(path, O_RDONLY, false);
}

Stream* CreateBytesForWriting(const char* path) {
  posix::IgnoreFileSizeSignal();
  return Open(path, O_WRONLY | O_CREAT | O_TRUNC, true);
}

std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count) {
  if (stream->writing) return 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = TakeFromAhead(stream, bytes, count);
  if (done < count && stream->ahead != nullptr &&
      count - done < ReadAheadSize && FillAhead(stream)) {
    done += TakeFromAhead(stream, bytes + done, count - done);
  }
  if (done < count) {
    const std::size_t got =
        ReadFrom(stream, stream->position, bytes + done, count - done, false);
    stream->position += got;
    done += got;
  }
  return done;
}

int ReadByte(Stream* stream) {
  unsigned char byte = 0;
  if (stream->writing) return -1;
  if (TakeFromAhead(stream, &byte, 1) == 1) return byte;
  if (FillAhead(stream)) return TakeFromAhead(stream, &byte, 1) == 1 ? byte : -1;
  // No room for a read-ahead: one byte at a time still works.
  if (stream->ahead == nullptr &&
      ReadFrom(stream, stream->position, &byte, 1, true) == 1) {
    ++stream->position;
    return byte;
  }
  return -1;
}

std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count) {
  if (!stream->writing) return 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  // Plain writes, not positioned ones: the output may be a device or a pipe.
  while (done < count) {
    const ssize_t put = write(stream->descriptor, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  stream->position += done;
  return done;
}

Transfer ReadBytesAt(Stream* stream, std::uint64_t offset, void* buffer,
                     std::size_t count) {
  if (stream->writing) return Transfer{0, EBADF};
  const std::size_t got = ReadFrom(
      stream, offset, static_cast<unsigned char*>(buffer), count, false);
  return Transfer{got, got < count ? errno : 0};
}

Transfer WriteAllBytes(Stream* stream, const void* buffer, std::size_t count) {
  const std::size_t put = WriteBytes(stream, buffer, count);
  return Transfer{put, put < count ? (errno != 0 ? errno : EIO) : 0};
}

Moved MoveBytes(Stream* from, ByteRange range, Stream* to, Scratch scratch) {
  Moved moved{0, false, 0, 0};
  if (from->writing || !to->writing) {
    moved.ended = true;
    moved.readError = EBADF;
    return moved;
  }
  MoveThroughBuffer(from, range, to, scratch, &moved);
  return moved;
}

bool SeekTo(Stream* stream, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (!stream->seekable) return false;
  if (stream->writing &&
      lseek(stream->descriptor, static_cast<off_t>(position), SEEK_SET) < 0) {
    return false;
  }
  stream->position = position;
  return true;
}

std::uint64_t CurrentPosition(Stream* stream) {
  return stream->seekable ? stream->position : UINT64_MAX;
}

bool CloseStream(Stream* stream) {
  const bool closed = close(stream->descriptor) == 0;
  const int error = errno;
  std::free(stream->ahead);
  std::free(stream);
  errno = error;
  return closed;
}

// Never waits for a writer: a FIFO or a device with nothing to read reads
// as ended.
Stream* OpenNativeBytesForReading(const char* nativePath) {
  return OpenNative(nativePath, O_RDONLY, false);
}

FileKind KindOfOpenFile(Stream* stream, std::uint64_t* length) {
  struct stat info;
  if (fstat(stream->descriptor, &info) != 0) return FileKind::Other;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (!S_ISREG(info.st_mode)) return FileKind::Other;
  *length = static_cast<std::uint64_t>(info.st_size);
  return FileKind::Regular;
}

int LastError() { return errno; }

const char* ErrorText(int error) { return std::strerror(error); }

bool IsLeadByte(unsigned char byte) { return posix::IsCp932LeadByte(byte); }

int posix::DescriptorOf(const Stream* stream) { return stream->descriptor; }

}  // namespace platform

namespace platform {

void DropReadAhead(Stream* stream) {
  std::free(stream->ahead);
  stream->ahead = nullptr;
  stream->aheadLength = 0;
}

}  // namespace platform
