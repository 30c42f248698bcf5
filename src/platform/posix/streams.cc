// SPDX-License-Identifier: MIT
// Streams, the code page and path mapping: the part of the POSIX back end
// that the tests' fake back end links as it is.
//
// A stream is a descriptor and a position, not a stdio FILE: the copier
// reads whole ranges, so a second buffer would only copy every byte twice
// and cost an fstat per open. Positioning is bookkeeping; reads are
// positioned reads. Only byte reads (the index walk) get a small
// read-ahead, made on first use.
//
// MoveBytes takes a way by the file system the output is on (fstatfs of
// the output, once per stream), for one stream (arcunpack, arcpack -j 1)
// and for many at once (arcpack -j N):
//   file system   one stream                many at once
//   tmpfs         Kernel: copy_file_range   Kernel up to KernelShortBytes,
//   ext2/3/4      Pipe: splices of 1 MiB    splices past it, through a
//                 through a pipe of ours    pipe of the writing thread's
//   any other     Buffer: preads of up to 1 MiB and writes from them
// Measured (medians of interleaved runs against the 128 KiB preads before,
// bench workloads, a loaded machine): on tmpfs the kernel's copy, the only
// one of each byte, took mixed from 1.07x to 1.01x its floor and large
// below it. On ext4 it is the slowest for one stream; splices through a
// pipe of 1 MiB write in the steps ext4 likes, and against writes of 1 MiB
// from a populated mapping (Window, kept for tests and forcing) they tie
// on large and are 10-13 % faster on mixed, with no window's pages counted
// to the process (arcunpack's peak 4.4-4.9 MiB with the window, 2.4-2.8
// with the pipe). For many streams the kernel's copy was as fast as the
// 1 MiB pread floor on both, and holds no memory of ours: nine windows or
// buffers of 1 MiB would be twice the whole process. On ext4 it splices a
// page at a time, though: eight threads of 64 KiB preads and writes took
// large files in three quarters of its processor time, so there only a
// short range, where one call beats two, goes by the kernel. A long range
// splices through a pipe of the writing thread's own, kept from one file
// to the next (on the mixed files, 8 pipes made where one a long file made
// 1173): eight such writers took the bench's large files in 35 ms, as
// fast as eight threads of such splices alone, against 44 ms for eight of
// 1 MiB preads and 60 ms for copy_file_range, and keep no pages of their
// own. On tmpfs too, eight threads of 1 MiB splices beat eight of
// copy_file_range (by 3 % on the large files): with long ranges spliced
// there as well, -j 8 went from 1.05x to 1.02x that splice floor on large
// and from 1.06x to 1.05x on mixed (medians of 21 rounds side by side).
//
// Every way leaves what it cannot do to the buffer, which tells a read's
// error from a write's and an end of the file from a failure.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef HAVE_FILE_SYSTEM_MAGIC
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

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
  // Writing: how MoveBytes moves into it, Chosen until its first move.
  CopyMethod method;
  bool kernelRefused;  // copy_file_range cannot write here
  bool kernelShort;  // only ranges of KernelShortBytes at most go by it
  // Reading, for writes from a mapping: two windows' worth of the file
  // mapped from a multiple of WindowBytes, kept from one entry to the
  // next, of which [populated, populatedEnd) is populated now. One caller
  // at a time (windowBusy); another meanwhile goes through its buffer.
  int windowBusy;
  unsigned char* window;  // [windowStart, windowEnd) of the file; or nullptr
  std::uint64_t windowStart;
  std::uint64_t windowEnd;
  std::uint64_t populated;
  std::uint64_t populatedEnd;
  // For splices through a pipe: its two ends, or -1 before the first;
  // empty between moves. An input's serves one caller at a time
  // (pipeBusy); a writing thread's holder keeps one for the thread.
  int pipeBusy;
  int pipeIn;
  int pipeOut;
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
  stream->pipeIn = stream->pipeOut = -1;
  return stream;
}

// Opens for reading never block: a FIFO without a writer would wait
// forever. A regular file then reads as usual; anything else keeps
// O_NONBLOCK, so a read with nothing there ends rather than waits.
Stream* OpenNative(const char* native, int flags, bool writing, int* error) {
  if (!writing) flags |= O_NONBLOCK;
  const int descriptor = open(native, flags | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (error != nullptr) *error = errno;
    return nullptr;
  }
  struct stat info;
  if (!writing && fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  }
  Stream* stream = OnDescriptor(descriptor, writing);
  if (stream == nullptr) {
    close(descriptor);
    if (error != nullptr) *error = ENOMEM;
  }
  return stream;
}

Stream* Open(const char* path, int flags, bool writing, int* error) {
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(path, native, sizeof native)) {
    if (error != nullptr) *error = ENAMETOOLONG;
    return nullptr;
  }
  return OpenNative(native, flags, writing, error);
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

// Linux's number, for headers older than the kernel (5.14).
#if defined(__linux__) && !defined(MADV_POPULATE_READ)
#define MADV_POPULATE_READ 22
#endif

// Bytes written from a mapping at once, and the most of it populated.
constexpr std::size_t WindowBytes = 1024 * 1024;
// Bytes asked of copy_file_range at once: the kernel takes less anyway.
constexpr std::size_t KernelStep = 1024 * 1024 * 1024;
// For one of many streams, the longest range copy_file_range moves.
constexpr std::uint64_t KernelShortBytes = 64 * 1024;

std::atomic<int> forcedMethod{static_cast<int>(CopyMethod::Chosen)};
std::atomic<bool> populateLacking{false};

// Without the kernel's ways (a system other than Linux), the buffer.
CopyMethod ChooseMethod(Stream* to, int streams) {
#if defined(HAVE_FILE_SYSTEM_MAGIC) && defined(HAVE_COPY_FILE_RANGE) && \
    defined(HAVE_SPLICE)
  struct statfs where;
  if (fstatfs(to->descriptor, &where) != 0) return CopyMethod::Buffer;
  switch (where.f_type) {
    case TMPFS_MAGIC:
      to->kernelShort = streams > 1;
      return CopyMethod::Kernel;
    case EXT4_SUPER_MAGIC:
      if (streams == 1) return CopyMethod::Pipe;
      to->kernelShort = true;
      return CopyMethod::Kernel;
    default:
      return CopyMethod::Buffer;
  }
#else
  (void)to;
  (void)streams;
  return CopyMethod::Buffer;
#endif
}

#ifdef HAVE_COPY_FILE_RANGE
// copy_file_range from the range to the output's position, until the range
// is done or the kernel stops; what is left goes through the buffer.
void MoveInKernel(Stream* from, ByteRange range, Stream* to, Moved* moved) {
  if (to->kernelRefused) return;
  while (moved->bytes < range.length) {
    const std::uint64_t left = range.length - moved->bytes;
    const std::size_t ask =
        left < KernelStep ? static_cast<std::size_t>(left) : KernelStep;
    auto at = static_cast<off_t>(range.offset + moved->bytes);
    const ssize_t put =
        copy_file_range(from->descriptor, &at, to->descriptor, nullptr, ask, 0);
    if (put < 0 && errno == EINTR) continue;
    // Mostly another file system, a pipe or a device: this output then
    // takes the buffer for good.
    if (put < 0 && moved->bytes == 0) to->kernelRefused = true;
    // 0 is the end of the file, or a file whose length the kernel does not
    // know (as in /proc): the buffer finds out which.
    if (put <= 0) return;
    moved->bytes += static_cast<std::uint64_t>(put);
    to->position += static_cast<std::uint64_t>(put);
  }
}
#else
// No copy in the kernel here: the buffer moves every byte.
void MoveInKernel(Stream*, ByteRange, Stream*, Moved*) {}
#endif

// The pages in before the write reads them, so that it copies rather than
// faults; a kernel without MADV_POPULATE_READ (before 5.14) is only told.
// `at` is the start of a page: EINVAL then means the kernel lacks it.
void Populate(void* at, std::size_t length) {
#ifdef MADV_POPULATE_READ
  if (!populateLacking.load(std::memory_order_relaxed)) {
    if (madvise(at, length, MADV_POPULATE_READ) == 0 || errno != EINVAL) {
      return;
    }
    populateLacking.store(true, std::memory_order_relaxed);
  }
#endif
  madvise(at, length, MADV_WILLNEED);
}

// A file cut while it was written from shows zeros past its new end in
// the last page: those bytes were never the file's, and are taken back.
bool TakeBackPastEnd(Stream* from, std::uint64_t at, Stream* to,
                     std::size_t* put) {
  struct stat info;
  if (fstat(from->descriptor, &info) != 0) return false;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size >= at + *put) return true;
  const std::size_t keep =
      size > at ? static_cast<std::size_t>(size - at) : 0;
  const std::uint64_t back = to->position - (*put - keep);
  if (lseek(to->descriptor, static_cast<off_t>(back), SEEK_SET) < 0 ||
      ftruncate(to->descriptor, static_cast<off_t>(back)) != 0) {
    return false;
  }
  to->position = back;
  *put = keep;
  return true;
}

void DropWindow(Stream* from) {
  if (from->window != nullptr) {
    munmap(from->window,
           static_cast<std::size_t>(from->windowEnd - from->windowStart));
  }
  from->window = nullptr;
  from->windowStart = from->windowEnd = 0;
  from->populated = from->populatedEnd = 0;
}

// Maps the two windows' worth of the file from the multiple of WindowBytes
// at or before `at`: any write of a window from there fits.
bool MapWindowAt(Stream* from, std::uint64_t at) {
  DropWindow(from);
  struct stat info;
  if (!from->seekable || fstat(from->descriptor, &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return false;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t start = at - at % WindowBytes;
  std::uint64_t end = start + 2 * WindowBytes;
  if (end > size) end = size;
  if (end <= at) return false;  // the buffer tells the end of the file
  void* window = mmap(nullptr, static_cast<std::size_t>(end - start),
                      PROT_READ, MAP_PRIVATE, from->descriptor,
                      static_cast<off_t>(start));
  if (window == MAP_FAILED) return false;
  from->window = static_cast<unsigned char*>(window);
  from->windowStart = start;
  from->windowEnd = end;
  from->populated = from->populatedEnd = start;
  return true;
}

// Populates a window's worth from `at` on, where [at, at + length) is not
// populated yet, and lets go of what lies behind `at` then: the pages held
// stay about one window.
void PopulateFor(Stream* from, std::uint64_t at, std::size_t length) {
  if (at >= from->populated && at + length <= from->populatedEnd) return;
  // Asked each time: a local static would need the C++ runtime's guard.
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t here = at - at % page;
  std::uint64_t start = here;
  if (at >= from->populated && at < from->populatedEnd) {
    start = from->populatedEnd - from->populatedEnd % page;  // goes on
    if (here > from->populated) {
      madvise(from->window + (from->populated - from->windowStart),
              static_cast<std::size_t>(here - from->populated), MADV_DONTNEED);
    }
  } else if (from->populatedEnd > from->populated) {
    madvise(from->window + (from->populated - from->windowStart),
            static_cast<std::size_t>(from->populatedEnd - from->populated),
            MADV_DONTNEED);
  }
  std::uint64_t end = at + WindowBytes;
  if (end < at + length) end = at + length;
  if (end > from->windowEnd) end = from->windowEnd;
  Populate(from->window + (start - from->windowStart),
           static_cast<std::size_t>(end - start));
  from->populated = here;
  from->populatedEnd = end;
}

// Writes from the mapping of the input, at most a window at a time; only
// the kernel reads the mapping, so a file cut under it gives EFAULT, never
// a signal. What no window holds is left to the buffer. False when a write
// failed: nothing is left to do then.
bool WriteFromWindows(Stream* from, ByteRange range, Stream* to, Moved* moved) {
  while (moved->bytes < range.length) {
    const std::uint64_t at = range.offset + moved->bytes;
    const std::uint64_t left = range.length - moved->bytes;
    std::size_t length = static_cast<std::size_t>(
        left < WindowBytes ? left : WindowBytes);
    if (from->window == nullptr || at < from->windowStart ||
        at >= from->windowStart + WindowBytes || at + length > from->windowEnd) {
      if (!MapWindowAt(from, at)) return true;
      if (at + length > from->windowEnd) {
        length = static_cast<std::size_t>(from->windowEnd - at);
      }
    }
    PopulateFor(from, at, length);
    const Transfer put =
        WriteAllBytes(to, from->window + (at - from->windowStart), length);
    std::size_t kept = put.bytes;
    if (!TakeBackPastEnd(from, at, to, &kept)) {
      moved->bytes += kept;
      moved->writeError = errno != 0 ? errno : EIO;
      return false;
    }
    moved->bytes += kept;
    if (kept < put.bytes) {  // cut under the write
      DropWindow(from);
      return true;
    }
    // The pages of a file cut under the write fail it with EFAULT: the
    // buffer reads what is left of the file.
    if (put.bytes < length && put.error == EFAULT) {
      DropWindow(from);
      return true;
    }
    if (put.bytes < length) {
      moved->writeError = put.error;
      return false;
    }
  }
  return true;
}

// Bytes one pipe holds, spliced in and out at once: writes of 1 MiB.
constexpr std::size_t PipeBytes = 1024 * 1024;

void DropPipe(Stream* holder) {
  if (holder->pipeIn >= 0) close(holder->pipeIn);
  if (holder->pipeOut >= 0) close(holder->pipeOut);
  holder->pipeIn = holder->pipeOut = -1;
}

#ifdef HAVE_SPLICE
bool MakePipe(Stream* holder) {
  if (holder->pipeIn >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  holder->pipeOut = ends[0];
  holder->pipeIn = ends[1];
  // Short of 1 MiB (a lower pipe-max-size) the pipe only makes smaller
  // steps.
  fcntl(holder->pipeIn, F_SETPIPE_SZ, static_cast<int>(PipeBytes));
  return true;
}

// Splices the range into the pipe and from it to the output, a pipe's
// worth at a time: the pipe holds references to the input's cached pages,
// so the one copy of each byte is the write's, in steps of 1 MiB, and
// nothing is mapped into the process. What the pipe cannot move is left
// to the buffer; a pipe left holding bytes is dropped. False when a write
// failed: nothing is left to do then.
bool SpliceThrough(Stream* holder, Stream* from, ByteRange range, Stream* to,
                   Moved* moved) {
  if (!from->seekable || !MakePipe(holder)) return true;
  while (moved->bytes < range.length) {
    const std::uint64_t left = range.length - moved->bytes;
    const std::size_t ask =
        left < PipeBytes ? static_cast<std::size_t>(left) : PipeBytes;
    auto at = static_cast<off_t>(range.offset + moved->bytes);
    const ssize_t in =
        splice(from->descriptor, &at, holder->pipeIn, nullptr, ask, 0);
    if (in < 0 && errno == EINTR) continue;
    // 0 is the end of the file, or one whose length the kernel does not
    // know; an error mostly an input that does not splice: the buffer
    // finds out which.
    if (in <= 0) return true;
    std::size_t put = 0;
    int error = 0;
    while (put < static_cast<std::size_t>(in)) {
      const ssize_t out =
          splice(holder->pipeOut, nullptr, to->descriptor, nullptr,
                 static_cast<std::size_t>(in) - put, 0);
      if (out < 0 && errno == EINTR) continue;
      if (out <= 0) {
        error = out < 0 ? errno : EIO;
        break;
      }
      put += static_cast<std::size_t>(out);
    }
    to->position += put;
    std::size_t kept = put;
    const std::uint64_t spliceStart =
        static_cast<std::uint64_t>(at) - static_cast<std::uint64_t>(in);
    if (!TakeBackPastEnd(from, spliceStart, to, &kept)) {
      DropPipe(holder);
      moved->bytes += kept;
      moved->writeError = errno != 0 ? errno : EIO;
      return false;
    }
    moved->bytes += kept;
    if (put < static_cast<std::size_t>(in)) {
      DropPipe(holder);
      // An output that takes no splice, before any of it: the buffer
      // writes there and tells its own error.
      if (put == 0 && error == EINVAL) return true;
      moved->writeError = error;
      return false;
    }
    if (kept < put) return true;  // cut under the splice
  }
  return true;
}
#else
// No splice here: the buffer moves every byte.
bool SpliceThrough(Stream*, Stream*, ByteRange, Stream*, Moved*) {
  return true;
}
#endif

// Many streams at once: each thread splices through a pipe of its own,
// kept for the thread's life and closed as it ends. A pipe made and closed
// with every long entry cost four calls more a file. Without a key, the
// output holds one while it is open.
pthread_key_t threadPipeKey;
pthread_once_t threadPipeOnce = PTHREAD_ONCE_INIT;
bool threadPipeKeyMade = false;

void EndThreadPipe(void* holder) {
  DropPipe(static_cast<Stream*>(holder));
  std::free(holder);
}

void MakeThreadPipeKey() {
  threadPipeKeyMade = pthread_key_create(&threadPipeKey, EndThreadPipe) == 0;
}

Stream* PipeHolderFor(Stream* output) {
  pthread_once(&threadPipeOnce, MakeThreadPipeKey);
  if (!threadPipeKeyMade) return output;
  auto* holder = static_cast<Stream*>(pthread_getspecific(threadPipeKey));
  if (holder != nullptr) return holder;
  holder = OnDescriptor(-1, false);
  if (holder == nullptr) return output;
  if (pthread_setspecific(threadPipeKey, holder) != 0) {
    std::free(holder);
    return output;
  }
  return holder;
}

// One stream: through the input's pipe, kept from one entry to the next.
bool SpliceThroughInputsPipe(Stream* from, ByteRange range, Stream* to,
                             Moved* moved) {
  return SpliceThrough(from, from, range, to, moved);
}

// A stream's window and its pipe serve one caller at a time (`busy`); a
// caller that finds one taken leaves the range to its own buffer.
bool MoveIfFree(int* busy, bool (*move)(Stream*, ByteRange, Stream*, Moved*),
                Stream* from, ByteRange range, Stream* to, Moved* moved) {
  if (__atomic_exchange_n(busy, 1, __ATOMIC_ACQUIRE) != 0) return true;
  const bool goOn = move(from, range, to, moved);
  __atomic_store_n(busy, 0, __ATOMIC_RELEASE);
  return goOn;
}

CopyMethod MethodOf(Stream* to, int streams) {
  const auto forced = static_cast<CopyMethod>(forcedMethod.load());
  if (forced != CopyMethod::Chosen) return forced;
  if (to->method == CopyMethod::Chosen) {
    to->method = ChooseMethod(to, streams);
  }
  return to->method;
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

Stream* OpenTextForReading(const char* path, int* error) {
  return Open(path, O_RDONLY, false, error);
}

Stream* OpenBytesForReading(const char* path, int* error) {
  return Open(path, O_RDONLY, false, error);
}

Stream* CreateBytesForWriting(const char* path, int* error) {
  posix::IgnoreFileSizeSignal();
  return Open(path, O_WRONLY | O_CREAT | O_TRUNC, true, error);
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

namespace {

// Apart from ReadByte, whose byte at hand then needs no frame of its own.
[[gnu::noinline]] int ReadByteSlowly(Stream* stream) {
  unsigned char byte = 0;
  if (stream->writing) return -1;
  if (FillAhead(stream)) return TakeFromAhead(stream, &byte, 1) == 1 ? byte : -1;
  // No room for a read-ahead: one byte at a time still works.
  if (stream->ahead == nullptr &&
      ReadFrom(stream, stream->position, &byte, 1, true) == 1) {
    ++stream->position;
    return byte;
  }
  return -1;
}

}  // namespace

int ReadByte(Stream* stream) {
  // The index is read a byte at a time: the byte at hand costs no call.
  if (stream->ahead != nullptr && stream->position >= stream->aheadStart &&
      stream->position - stream->aheadStart < stream->aheadLength) {
    return stream->ahead[stream->position++ - stream->aheadStart];
  }
  return ReadByteSlowly(stream);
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
  switch (MethodOf(to, scratch.streams)) {
    case CopyMethod::Kernel:
      // For many streams only a short range goes by the kernel, a long one
      // through the writing thread's own pipe, which needs no guard.
      if (!to->kernelShort || range.length <= KernelShortBytes) {
        MoveInKernel(from, range, to, &moved);
      } else if (!SpliceThrough(PipeHolderFor(to), from, range, to, &moved)) {
        return moved;
      }
      break;
    case CopyMethod::Window:
      if (!MoveIfFree(&from->windowBusy, WriteFromWindows, from, range, to,
                      &moved)) {
        return moved;
      }
      break;
    case CopyMethod::Pipe:
      if (!MoveIfFree(&from->pipeBusy, SpliceThroughInputsPipe, from, range, to,
                      &moved)) {
        return moved;
      }
      break;
    case CopyMethod::Chosen:
    case CopyMethod::Buffer:
      break;
  }
  MoveThroughBuffer(from, range, to, scratch, &moved);
  return moved;
}

CopyMethod CopyMethodFor(Stream* to, int streams) {
  return MethodOf(to, streams);
}

bool ForceCopyMethod(CopyMethod method) {
#ifndef HAVE_COPY_FILE_RANGE
  if (method == CopyMethod::Kernel) return false;
#endif
#ifndef HAVE_SPLICE
  if (method == CopyMethod::Pipe) return false;
#endif
  forcedMethod.store(static_cast<int>(method));
  return true;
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

bool CloseStream(Stream* stream, int* error) {
  DropWindow(stream);
  DropPipe(stream);
  const bool closed = close(stream->descriptor) == 0;
  if (!closed && error != nullptr) *error = errno;
  std::free(stream->ahead);
  std::free(stream);
  return closed;
}

// Never waits for a writer: a FIFO or a device with nothing to read reads
// as ended.
Stream* OpenNativeBytesForReading(const char* nativePath, int* error) {
  return OpenNative(nativePath, O_RDONLY, false, error);
}

FileKind KindOfOpenFile(Stream* stream, std::uint64_t* length) {
  struct stat info;
  if (fstat(stream->descriptor, &info) != 0) return FileKind::Other;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (!S_ISREG(info.st_mode)) return FileKind::Other;
  *length = static_cast<std::uint64_t>(info.st_size);
  return FileKind::Regular;
}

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
