// Streams, the code page and path mapping: the part of the POSIX back end
// that the tests' fake back end links as it is.
//
// A stream is a descriptor and a position, not a stdio FILE: the copier
// positions before every chunk and reads whole chunks into its own buffer,
// so a second buffer would only copy every byte twice and cost an fstat per
// open. Positioning is bookkeeping; reads are positioned reads. Only byte
// reads (the index walk) get a small read-ahead, made on first use.
//
// CopyBytes moves a chunk that lies inside the archive within the kernel
// (copy_file_range), one copy instead of two. The buffer is then owed those
// bytes: they are read into it only when a later read on the same stream
// could show them, a chunk past the end of the archive, whose leftovers must
// be what a plain read would have left.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/streams.h"
#include "platform/unpack_tree.h"
#include "platform/posix/cp932.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stream.h"

namespace platform {

namespace {

// A range of the file that a buffer is owed, in the order the reads came.
struct Owed {
  unsigned char* buffer;
  std::uint64_t position;
  std::size_t length;
};
constexpr int OwedCapacity = 4;

}  // namespace

struct Stream {
  int descriptor;
  bool writing;
  // Writing: cleared once the system refuses to copy into this file.
  bool kernelCopy;
  // Cleared when a positioned read meets a pipe or the like: such a file is
  // then read in sequence and has no position to tell, as with stdio.
  bool seekable;
  // Reading: where the next read starts. Writing: bytes written so far.
  std::uint64_t position;
  unsigned char* ahead;  // nullptr until the first byte read
  std::uint64_t aheadStart;
  std::size_t aheadLength;
  Owed owed[OwedCapacity];
  int owedCount;
  // Reading: the file as it was opened, for StillOpenUnder.
  bool known;
  dev_t device;
  ino_t inode;
  mode_t mode;
  uid_t owner;
  gid_t group;
  struct timespec changed;
};

namespace {

constexpr std::size_t ReadAheadSize = 4096;

Stream* OnDescriptor(int descriptor, bool writing) {
  auto* stream = static_cast<Stream*>(std::malloc(sizeof(Stream)));
  if (stream == nullptr) return nullptr;
  *stream = Stream{};
  stream->descriptor = descriptor;
  stream->writing = writing;
  stream->kernelCopy = true;
  stream->seekable = true;
  return stream;
}

Stream* OpenNative(const char* native, int flags, bool writing) {
  const int descriptor = open(native, flags | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  Stream* stream = OnDescriptor(descriptor, writing);
  if (stream == nullptr) {
    close(descriptor);
    errno = ENOMEM;
    return nullptr;
  }
  // What StillOpenUnder compares with: the file as it was when opened.
  struct stat open;
  if (!writing && fstat(descriptor, &open) == 0) {
    stream->known = true;
    stream->device = open.st_dev;
    stream->inode = open.st_ino;
    stream->mode = open.st_mode;
    stream->owner = open.st_uid;
    stream->group = open.st_gid;
    stream->changed = open.st_ctim;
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
std::size_t ReadAt(Stream* stream, std::uint64_t position,
                   unsigned char* buffer, std::size_t count, bool once) {
  std::size_t done = 0;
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
      ReadAt(stream, stream->position, stream->ahead, ReadAheadSize, true);
  return stream->aheadLength > 0;
}

// Reads every owed range into its buffer, oldest first, so later ranges
// cover earlier ones where they meet.
void PayOwed(Stream* stream) {
  for (int i = 0; i < stream->owedCount; ++i) {
    const Owed& owed = stream->owed[i];
    ReadAt(stream, owed.position, owed.buffer, owed.length, false);
  }
  stream->owedCount = 0;
}

void Owe(Stream* stream, unsigned char* buffer, std::uint64_t position,
         std::size_t length) {
  // A range that the new one covers is never seen again.
  int kept = 0;
  for (int i = 0; i < stream->owedCount; ++i) {
    const Owed& owed = stream->owed[i];
    const auto first = reinterpret_cast<std::uintptr_t>(owed.buffer);
    const auto newFirst = reinterpret_cast<std::uintptr_t>(buffer);
    const bool covered =
        first >= newFirst && first + owed.length <= newFirst + length;
    if (!covered) stream->owed[kept++] = owed;
  }
  stream->owedCount = kept;
  if (stream->owedCount == OwedCapacity) PayOwed(stream);
  stream->owed[stream->owedCount++] = Owed{buffer, position, length};
}

bool RefusesCopy(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS ||
         error == EOPNOTSUPP || error == EBADF || error == EPERM ||
         error == ESPIPE || error == ETXTBSY;
}

// Moves up to `count` bytes from the stream's position to the end of `to`
// within the kernel; fewer where the file ends or the system refuses.
std::size_t MoveInKernel(Stream* from, Stream* to, std::size_t count) {
  std::size_t moved = 0;
  while (moved < count) {
    auto position = static_cast<off_t>(from->position + moved);
    const ssize_t done = copy_file_range(from->descriptor, &position,
                                         to->descriptor, nullptr,
                                         count - moved, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && RefusesCopy(errno)) to->kernelCopy = false;
    if (done <= 0) break;
    moved += static_cast<std::size_t>(done);
  }
  return moved;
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

int StreamDescriptor(const Stream* stream) { return stream->descriptor; }

void IgnoreFileSizeSignal() {
  // A file-size limit must show up as a short write, not kill the process.
  static const bool ignoring = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignoring;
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
  PayOwed(stream);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = TakeFromAhead(stream, bytes, count);
  if (done < count && stream->ahead != nullptr &&
      count - done < ReadAheadSize && FillAhead(stream)) {
    done += TakeFromAhead(stream, bytes + done, count - done);
  }
  if (done < count) {
    const std::size_t got =
        ReadAt(stream, stream->position, bytes + done, count - done, false);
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
      ReadAt(stream, stream->position, &byte, 1, true) == 1) {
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

std::size_t CopyBytes(Stream* from, Stream* to, void* buffer,
                      std::size_t count) {
  std::size_t read = 0;
  return CopyBytesCounted(from, to, buffer, count, &read);
}

std::size_t CopyBytesCounted(Stream* from, Stream* to, void* buffer,
                             std::size_t count, std::size_t* read) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  if (from->writing || !to->writing || from->ahead != nullptr ||
      !from->seekable || !to->kernelCopy) {
    *read = ReadBytes(from, bytes, count);
    return WriteBytes(to, bytes, count);
  }
  const std::uint64_t start = from->position;
  const std::size_t moved = MoveInKernel(from, to, count);
  to->position += moved;
  if (moved == count) {
    Owe(from, bytes, start, count);
    from->position = start + count;
    *read = count;
    return count;
  }
  // The file ended inside the chunk (or the move failed): the rest goes as
  // a plain read and write over what the buffer would hold by now.
  const int moveError = errno;
  PayOwed(from);
  const std::size_t got = ReadAt(from, start, bytes, count, false);
  from->position = start + got;
  *read = got;
  errno = moveError;
  return moved + WriteBytes(to, bytes + moved, count - moved);
}

// The chunks go as one move within the kernel: a move per chunk costs far
// more than the bytes themselves. Where the move stops short (the file
// ends, or the output takes no more), the chunk it stopped in and those
// after it go one by one, over the buffer the earlier chunks would have
// left.
std::size_t CopyChunks(Stream* from, Stream* to, void* buffer,
                       std::size_t chunk, std::size_t chunks,
                       std::size_t* read) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t written = 0;
  std::size_t done = 0;
  *read = 0;
  if (chunks > 1 && !from->writing && to->writing && from->ahead == nullptr &&
      from->seekable && to->kernelCopy) {
    const std::uint64_t start = from->position;
    const std::size_t moved = MoveInKernel(from, to, chunk * chunks);
    to->position += moved;
    done = moved / chunk;
    if (done > 0) Owe(from, bytes, start + (done - 1) * chunk, chunk);
    from->position = start + done * chunk;
    written = *read = done * chunk;
    if (done == chunks) return written;
    // The chunk the move stopped in: its first bytes are out already.
    const std::size_t out = moved - written;
    const int moveError = errno;
    PayOwed(from);
    const std::size_t got = ReadAt(from, from->position, bytes, chunk, false);
    from->position += got;
    *read += got;
    errno = moveError;
    const std::size_t put = out + WriteBytes(to, bytes + out, chunk - out);
    written += put;
    ++done;
    if (put != chunk) return written;
  }
  for (; done < chunks; ++done) {
    std::size_t got = 0;
    const std::size_t put = CopyBytesCounted(from, to, bytes, chunk, &got);
    *read += got;
    written += put;
    if (put != chunk) break;
  }
  return written;
}

void ForgetCopyBuffer(Stream* from) { from->owedCount = 0; }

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
  std::free(stream->ahead);
  std::free(stream);
  return closed;
}

// Never waits for a writer: a FIFO or a device with nothing to read reads
// as ended.
Stream* OpenNativeBytesForReading(const char* nativePath) {
  return OpenNative(nativePath, O_RDONLY | O_NONBLOCK, false);
}

bool NamesOpenFile(Stream* stream, const char* path) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) return false;
  struct stat named;
  struct stat open;
  // The path is asked first: it names nothing in the common case.
  return stat(native, &named) == 0 && fstat(stream->descriptor, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool StillOpenUnder(Stream* stream, const char* path) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) return false;
  if (!stream->known) return false;
  // The same file with the same rights: an open now would give the same
  // descriptor's view. Any change of its rights or names moves its ctime.
  struct stat named;
  return stat(native, &named) == 0 && named.st_dev == stream->device &&
         named.st_ino == stream->inode && named.st_mode == stream->mode &&
         named.st_uid == stream->owner && named.st_gid == stream->group &&
         named.st_ctim.tv_sec == stream->changed.tv_sec &&
         named.st_ctim.tv_nsec == stream->changed.tv_nsec;
}

int LastError() { return errno; }

const char* ErrorText(int error) { return std::strerror(error); }

bool IsLeadByte(unsigned char byte) { return posix::IsCp932LeadByte(byte); }

Stream* posix::StreamOnDescriptor(int descriptor, bool writing) {
  return OnDescriptor(descriptor, writing);
}

int posix::DescriptorOf(const Stream* stream) { return stream->descriptor; }

}  // namespace platform

// --- Unpacking into a tree by native paths (platform/unpack_tree.h) ----------

namespace platform {

void DropReadAhead(Stream* stream) {
  std::free(stream->ahead);
  stream->ahead = nullptr;
  stream->aheadLength = 0;
}

}  // namespace platform
