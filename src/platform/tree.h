// The packer's own system calls: native paths, tree walking, temporary files
// and renames, and the error stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/streams.h"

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

/// Files are read and written as Streams (platform/streams.h), opened by
/// native path with OpenNativeBytesForReading or CreateTemporaryBeside.

/// Reads files whole, one after another; a back end may keep what helps
/// it find the next one (the last file's directory) until the end.
struct WholeFileReader;
/// nullptr when there is no memory for one: ReadWholeFile takes that too.
WholeFileReader* StartWholeFileReads();
/// Gives back all that `reader` holds; nullptr is ignored.
void EndWholeFileReads(WholeFileReader* reader);

enum class WholeRead { Read, NotOpened, OtherSize };
/// Reads the file at `nativePath` whole into `buffer`, which has room for
/// `size` bytes and one more: Read when it holds exactly `size` bytes,
/// OtherSize when more or fewer. Never waits for a writer.
WholeRead ReadWholeFile(WholeFileReader* reader, const char* nativePath,
                        unsigned char* buffer, std::size_t size);

/// The length of an existing regular file; false when it cannot be had.
bool NativeFileSize(const char* nativePath, std::uint64_t* size);

/// What tells one file from another, whatever the names and links to it.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t file;
};
/// The identity of the file at `nativePath`, links followed; false when
/// there is none.
bool IdentifyFile(const char* nativePath, FileIdentity* identity);
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.file == b.file;
}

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

/// Where writing `nativeTarget` puts its bytes: the target itself, or,
/// where it is a symbolic link, the file its links lead to, so that the
/// link stays. False when that path would not fit `capacity`.
bool ResolveTarget(const char* nativeTarget, char* resolved,
                   std::size_t capacity);
/// Creates a new, empty file beside `nativeTarget` (same directory, a name
/// of its own) and opens it for writing raw bytes; its path goes to
/// `temporaryPath`. It gets the permission bits of an existing target, or
/// those of a new file. Until MoveIntoPlace or RemoveNativeFile, an
/// interrupt, a termination or a hang-up removes it before the process ends
/// as that signal would end it. nullptr when none could be made.
Stream* CreateTemporaryBeside(const char* nativeTarget, char* temporaryPath,
                              std::size_t capacity);
/// Writes what `stream` holds through to the disk; false on failure.
bool FlushToDisk(Stream* stream);
/// Starts writing the `length` bytes written to `stream` from `offset` on
/// through to the disk, without waiting for them: FlushToDisk then has
/// less to wait for. A back end may do nothing.
void StartFlushToDisk(Stream* stream, std::uint64_t offset,
                      std::uint64_t length);
/// Puts the file at `from` in place of `to`, replacing it, and writes the
/// change of the directory through to the disk; false on failure, with
/// `to` as it was.
bool MoveIntoPlace(const char* from, const char* to);
/// Removes a file; whether it went is not reported.
void RemoveNativeFile(const char* nativePath);

/// True when standard output is a terminal that takes progress lines.
bool OutputIsTerminal();
/// Writes a text to standard error as it is.
void WriteErrorText(const char* text);
/// Writes a text to standard output as it is, and flushes it.
void WriteOutputText(const char* text);
/// A stored name (code page 932) in the encoding of the user's locale, for
/// messages and listings, into `out`, zero-ended; characters that have no
/// form there become '?'. Control bytes pass as they are. Cut where it
/// would not fit.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity);

}  // namespace platform
