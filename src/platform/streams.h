// SPDX-License-Identifier: MIT
// File streams and the code page: the part of the system seam that the
// tests' fake back end takes from the real one as it is. Paths are the
// tool's own byte strings (Windows-style, in code page 932) unless a call
// says it takes a native path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// --- File streams ------------------------------------------------------------
// Buffered streams that never deny other readers or writers of the file.

struct Stream;

// Opens for reading never wait: a FIFO without a writer or a device that
// blocks opens at once, and its kind (KindOfOpenFile) tells the caller.
//
// A call of the seam that fails gives the system's reason where it fails,
// in its `int* error` (for ErrorText), never through a global asked
// afterwards. Where that parameter may be nullptr, the caller need not
// know why.

/// Opens an existing file for reading as text; nullptr when it cannot,
/// with the system's reason in `error`.
Stream* OpenTextForReading(const char* path, int* error = nullptr);
/// Opens an existing file for reading as raw bytes; nullptr when it cannot,
/// with the system's reason in `error`.
Stream* OpenBytesForReading(const char* path, int* error = nullptr);
/// Creates a file, or cuts an existing one to length 0, for writing raw
/// bytes; nullptr when it cannot, with the system's reason in `error`.
Stream* CreateBytesForWriting(const char* path, int* error = nullptr);

/// Reads up to `count` bytes; returns how many were read.
std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count);
/// The next byte (0 to 255), or -1 at the end of the file or on an error.
int ReadByte(Stream* stream);
/// Writes `count` bytes; returns how many were written.
std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count);
/// What a read or a write of a range did: the bytes moved, and when that
/// fell short, the system's error (0 where a read met the end of the file).
struct Transfer {
  std::size_t bytes;
  int error;
};
/// Reads up to `count` bytes at byte `offset`, fewer only at the end of the
/// file or on an error. The stream's position is not used or moved.
Transfer ReadBytesAt(Stream* stream, std::uint64_t offset, void* buffer,
                std::size_t count);
/// Writes all `count` bytes, fewer only on an error.
Transfer WriteAllBytes(Stream* stream, const void* buffer, std::size_t count);

/// A stretch of a file: `length` bytes from byte `offset` on.
struct ByteRange {
  std::uint64_t offset;
  std::uint64_t length;
};
/// Memory the caller lends a call for its reads and writes.
struct Scratch {
  void* bytes;
  std::size_t capacity;
  /// How many calls move bytes at once, this one among them (1 for a
  /// single stream): where many do, a back end maps no window of its own
  /// for each, so that memory stays bounded.
  int streams;
};

/// What MoveBytes did.
struct Moved {
  /// Bytes written to the output, every one of them read from the input in
  /// this call, in order.
  std::uint64_t bytes;
  /// The input ended, or could not be read, before the length asked for.
  bool ended;
  /// The system's error for a read or a write that failed, else 0.
  int readError;
  int writeError;
};
/// Copies up to `range.length` bytes of `from`, starting at byte
/// `range.offset`, to the end of `to`. Only bytes read from `from` by this
/// call are ever written: where `from` ends inside the range, `to` gets
/// exactly what it holds. `scratch` serves a back end that reads and
/// writes through user memory; its contents afterwards are not defined.
/// A back end may keep a window of `from` mapped, or a pipe, from one
/// call to the next, until `from` is closed; and, where many streams move
/// at once, a pipe for the calling thread until the thread ends (or for
/// `to` until `to` is closed, where the thread can keep none).
Moved MoveBytes(Stream* from, ByteRange range, Stream* to, Scratch scratch);

/// How MoveBytes moves the bytes. Every back end has Buffer; whichever it
/// takes, MoveBytes keeps the promises above.
enum class CopyMethod {
  Chosen,  ///< the back end's pick for the output's file system
  Buffer,  ///< reads into the caller's scratch, writes from it
  Window,  ///< writes from a mapping of the input, a window at a time
  Kernel,  ///< the system copies from file to file itself
  Pipe,    ///< the system moves the input's pages through a pipe of ours
};
/// The method MoveBytes takes for the output `to` with `streams` at once
/// (the same `streams` for all of its moves); never Chosen.
CopyMethod CopyMethodFor(Stream* to, int streams);
/// Makes every later MoveBytes take `method` where it can, for tests to
/// reach each one; Chosen goes back to the pick by file system. False, and
/// nothing changed, where the back end does not have the method.
bool ForceCopyMethod(CopyMethod method);

/// Positions the stream at an absolute byte offset; false on failure.
bool SeekTo(Stream* stream, std::uint64_t position);
/// The current byte position, or UINT64_MAX when it cannot be had.
std::uint64_t CurrentPosition(Stream* stream);
/// Closes the stream; false when buffered bytes could not be written out,
/// with the system's reason in `error`.
bool CloseStream(Stream* stream, int* error = nullptr);
/// Opens an existing file by its native path (the system's own form, as
/// given on a command line) for reading raw bytes; nullptr when it cannot,
/// with the system's reason in `error`. It never waits for a writer: a pipe
/// or device with nothing to read yet reads as ended.
Stream* OpenNativeBytesForReading(const char* nativePath,
                                  int* error = nullptr);

/// What kind of file a stream has open.
enum class FileKind { Regular, Directory, Other };
/// The kind of the open file, and for a regular one its length.
FileKind KindOfOpenFile(Stream* stream, std::uint64_t* length);

/// Lets go of what byte-wise reads left buffered: later reads are whole
/// ranges, which go faster without it.
void DropReadAhead(Stream* stream);

// --- Errors ----------------------------------------------------------------------

/// The system's message for an error a call of the seam gave, never
/// nullptr.
const char* ErrorText(int error);

// --- Code page -------------------------------------------------------------------

/// True when `byte` begins a double-byte character of the tool's code page.
bool IsLeadByte(unsigned char byte);

}  // namespace platform
