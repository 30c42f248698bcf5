// The packer's own system calls: native paths, tree walking, temporary files
// and renames, and the error stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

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
