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

/// Opens an existing file for reading as text; nullptr when it cannot.
Stream* OpenTextForReading(const char* path);
/// Opens an existing file for reading as raw bytes; nullptr when it cannot.
Stream* OpenBytesForReading(const char* path);
/// Creates a file, or cuts an existing one to length 0, for writing raw
/// bytes; nullptr when it cannot.
Stream* CreateBytesForWriting(const char* path);

/// Reads up to `count` bytes; returns how many were read.
std::size_t ReadBytes(Stream* stream, void* buffer, std::size_t count);
/// The next byte (0 to 255), or -1 at the end of the file or on an error.
int ReadByte(Stream* stream);
/// Writes `count` bytes; returns how many were written.
std::size_t WriteBytes(Stream* stream, const void* buffer, std::size_t count);
/// ReadBytes of `count` bytes from `from` into `buffer`, then WriteBytes of
/// `count` bytes from `buffer` to `to`: the same bytes reach `to`, the
/// buffer's leftovers where the read falls short. Returns how many were
/// written. A back end may move bytes that `from` holds without passing
/// them through `buffer`; the buffer then holds what the read would have
/// left there only for later CopyBytes and ReadBytes calls on `from`.
std::size_t CopyBytes(Stream* from, Stream* to, void* buffer,
                      std::size_t count);
/// Positions the stream at an absolute byte offset; false on failure.
bool SeekTo(Stream* stream, std::uint64_t position);
/// The current byte position, or UINT64_MAX when it cannot be had.
std::uint64_t CurrentPosition(Stream* stream);
/// Closes the stream; false when buffered bytes could not be written out.
bool CloseStream(Stream* stream);
/// Opens an existing file by its native path (the system's own form, as
/// given on a command line) for reading raw bytes; nullptr when it cannot.
/// It never waits for a writer: a pipe or device with nothing to read yet
/// reads as ended.
Stream* OpenNativeBytesForReading(const char* nativePath);

/// True when `path` names the very file that `stream` has open, under this
/// name or another (a link, another spelling). False when it names another
/// file or none.
bool NamesOpenFile(Stream* stream, const char* path);
/// Reads as CopyBytes does and tells in `read` how many bytes the read
/// delivered (fewer than `count` where the file ends inside the chunk).
std::size_t CopyBytesCounted(Stream* from, Stream* to, void* buffer,
                             std::size_t count, std::size_t* read);
/// As `chunks` CopyBytesCounted calls of `chunk` bytes each, one after the
/// other from the stream's position, stopping after the first write that
/// falls short: the same bytes reach `to` and the buffer is left as those
/// calls would leave it. `read` tells the bytes all the reads delivered;
/// returns the bytes written. A back end may move them all at once.
std::size_t CopyChunks(Stream* from, Stream* to, void* buffer,
                       std::size_t chunk, std::size_t chunks,
                       std::size_t* read);
/// The buffer given to CopyBytes calls on `from` is about to go: nothing
/// more is owed to it.
void ForgetCopyBuffer(Stream* from);
/// True when `path` is known to name the file that `stream` has open, with
/// nothing changed since it was opened that a new open would meet (mode,
/// owner). False when that cannot be shown: the caller opens anew.
bool StillOpenUnder(Stream* stream, const char* path);

// --- Errors ----------------------------------------------------------------------

/// The system's last error code (errno, or the runtime's), for ErrorText.
int LastError();
/// The system's message for an error code, never nullptr.
const char* ErrorText(int error);

// --- Code page -------------------------------------------------------------------

/// True when `byte` begins a double-byte character of the tool's code page.
bool IsLeadByte(unsigned char byte);

}  // namespace platform
