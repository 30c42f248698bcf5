// The one seam between the tool and its system. Everything the core needs
// from the operating system goes through these calls; the core includes no
// system header. Paths are the tool's own byte strings: Windows-style, in
// code page 932. A back end maps them to what its system expects.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// --- Zero-filled fixed blocks ------------------------------------------------
// Two allocator roles, kept apart so a test can fail one without the other:
// local blocks (path buffers, copy buffer) and global blocks (the directory
// creator's working texts). Each returns nullptr when no block is had.

/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainLocalBlock(std::size_t size);
/// Gives back a block from ObtainLocalBlock; nullptr is ignored.
void ReleaseLocalBlock(void* block);
/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainGlobalBlock(std::size_t size);
/// Gives back a block from ObtainGlobalBlock; nullptr is ignored.
void ReleaseGlobalBlock(void* block);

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
/// True when `path` names the very file that `stream` has open, under this
/// name or another (a link, another spelling). False when it names another
/// file or none.
bool NamesOpenFile(Stream* stream, const char* path);

// --- Directories ---------------------------------------------------------------

/// Asks the system for one directory. Whether it was made is not reported:
/// callers pass over levels that exist or cannot be made.
void MakeDirectory(const char* path);

/// True when the file system takes names that differ only in ASCII case for
/// one name. Where it does not, such directories must each be made.
bool NamesIgnoreCase();

/// True when the system resolves paths by the Windows rules: a final level
/// such as NUL or CON.txt names a device, and a path that begins with two
/// separators leaves the drive for a server or a device.
bool PathsResolveByWindowsRules();

// --- The alert -------------------------------------------------------------------

/// Shows a modal warning with one OK button and returns once it is dismissed.
void ShowAlertBox(const char* text, const char* caption);

// --- Code page -------------------------------------------------------------------

/// True when `byte` begins a double-byte character of the tool's code page.
bool IsLeadByte(unsigned char byte);

// --- Console ---------------------------------------------------------------------

/// Writes a zero-terminated text to standard output and flushes it, so it
/// is on the console before the next answer is read.
void WriteConsoleText(const char* text);
/// The next byte of standard input read as text (a carriage return before a
/// line feed is dropped), or -1 once the input has ended.
int ReadConsoleByte();

// --- Packing: native paths --------------------------------------------------
// The packer takes its paths from the command line in the system's own form
// (POSIX: the bytes as given, usually UTF-8; Windows: the ANSI code page).
// These calls take and give such native paths as they are; only
// NativeNameToStored and StoredNameToNative cross to the tool's code page.

/// Room for any native path the packing calls take or give, zero included.
constexpr std::size_t NativePathLimit = 1024;

/// What separates directory levels in a native path.
char NativeSeparator();

// Buffered raw-byte files of their own, apart from Stream, which takes the
// tool's paths.
struct NativeFile;

/// Opens an existing file for reading raw bytes; nullptr when it cannot.
NativeFile* OpenNativeForReading(const char* nativePath);
/// Reads up to `count` bytes; returns how many were read.
std::size_t ReadNative(NativeFile* file, void* buffer, std::size_t count);
/// Writes `count` bytes; returns how many were written.
std::size_t WriteNative(NativeFile* file, const void* buffer, std::size_t count);
/// Positions the file at an absolute byte offset; false on failure.
bool SeekNative(NativeFile* file, std::uint64_t position);
/// Closes the file; false when buffered bytes could not be written out.
bool CloseNative(NativeFile* file);
/// The length of an existing regular file; false when it cannot be had.
bool NativeFileSize(const char* nativePath, std::uint64_t* size);

enum class ItemKind { File, Directory, Other };

struct DirectoryItem {
  char name[NativePathLimit];  ///< one level, no separator
  ItemKind kind;  ///< links to files count as files; to directories, Other
  std::uint64_t size;  ///< bytes, for a File
};

struct DirectoryListing;

/// Starts listing one directory; nullptr when it cannot be read.
DirectoryListing* OpenDirectoryListing(const char* nativePath);
/// The next item, "." and ".." left out, in no particular order; false
/// once there is none.
bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item);
void CloseDirectoryListing(DirectoryListing* listing);

/// Converts one native name level to code page 932 into `out`, zero-ended.
/// Returns the length, or 0 when a character has no code page 932 form or
/// the result would not fit.
std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity);
/// The native relative path a stored name lands at when unpacked here;
/// false when it would not fit.
bool StoredNameToNative(const char* stored, char* native, std::size_t capacity);

/// Creates a new, empty file beside `nativeTarget` (same directory, a name
/// of its own) and opens it for writing raw bytes; its path goes to
/// `temporaryPath`. nullptr when none could be made.
NativeFile* CreateTemporaryBeside(const char* nativeTarget,
                                  char* temporaryPath, std::size_t capacity);
/// Puts the file at `from` in place of `to`, replacing it; false on failure,
/// with `to` as it was.
bool MoveIntoPlace(const char* from, const char* to);
/// Removes a file; whether it went is not reported.
void RemoveNativeFile(const char* nativePath);

/// True when standard output is a terminal that takes progress lines.
bool OutputIsTerminal();
/// Writes a text to standard error as it is.
void WriteErrorText(const char* text);

}  // namespace platform
