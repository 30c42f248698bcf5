// SPDX-License-Identifier: MIT
// Native trees: the system calls for paths in the system's own form that
// arcpack, the packer and the engine's parallel writers make: name
// conversion, tree walking, temporary files and renames, and the output
// streams. arcunpack never calls them.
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
/// OtherSize when more or fewer, NotOpened when it could not be opened or
/// read, with the system's reason in `error`. Never waits for a writer.
WholeRead ReadWholeFile(WholeFileReader* reader, const char* nativePath,
                        unsigned char* buffer, std::size_t size, int* error);

/// The length of an existing regular file; false when it cannot be had,
/// with the system's reason in `error` (0 when the file is no regular one).
bool NativeFileSize(const char* nativePath, std::uint64_t* size, int* error);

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
  /// For Other: the system's reason its kind could not be learnt (a
  /// directory that may be read but not searched, a link to nothing), or 0.
  int error;
  /// False only where the listing saw that the item is no symbolic link:
  /// LinkLeadsOutside need not be asked then.
  bool link = true;
  /// Where the listing learned it: the identity of the file the item
  /// leads to, as IdentifyFile gives it.
  bool identified = false;
  FileIdentity identity = {};
};

struct DirectoryListing;

/// Starts listing one directory; nullptr when it cannot be read, with the
/// system's reason in `error`.
DirectoryListing* OpenDirectoryListing(const char* nativePath, int* error);
/// The next item, "." and ".." left out, in no particular order; false
/// once there is none.
bool NextDirectoryItem(DirectoryListing* listing, DirectoryItem* item);
void CloseDirectoryListing(DirectoryListing* listing);
/// True when `nativePath` is a symbolic link whose file lies outside the
/// directory `root` (both native paths).
bool LinkLeadsOutside(const char* root, const char* nativePath);

/// Converts one native name level to code page 932 into `out`, zero-ended.
/// Returns the length, or 0 when a character has no code page 932 form or
/// the result would not fit.
std::size_t NativeNameToStored(const char* native, char* out,
                               std::size_t capacity);
/// A NAME or --exclude pattern as the command line gives it (POSIX: UTF-8,
/// whatever the locale, as unpacked names are; Windows: the ANSI code page)
/// in code page 932 into `out`, zero-ended, so that it is matched against
/// stored names. False when a character has no code page 932 form or it
/// would not fit.
bool NativePatternToStored(const char* pattern, char* out,
                           std::size_t capacity);
/// The native relative path a stored name lands at when unpacked here;
/// false when it would not fit.
bool StoredNameToNative(const char* stored, char* native, std::size_t capacity);

enum class TargetState {
  New,         ///< nothing there yet
  Existing,    ///< a regular file, reached as the system would reach it
  Created,     ///< a link's missing file, made empty through the link
  NotRegular,  ///< a device, pipe, socket or directory: never replaced
  NotFollowed, ///< a link the system does not follow for this caller
  TooLong,     ///< the path would not fit
};
/// Where writing `nativeTarget` puts its bytes: the target itself, or,
/// where it is a symbolic link, the file its links lead to, so that the
/// link stays. An existing target is opened through the system, which
/// follows links only where it would for this caller, and the file at
/// `resolved` must be the one it opened; `identity` is that file's.
/// `error` gets the system's reason for NotFollowed, or 0.
TargetState ResolveTarget(const char* nativeTarget, char* resolved,
                          std::size_t capacity, FileIdentity* identity,
                          int* error);
/// True for a file name that CreateTemporaryBeside makes: never packed,
/// whichever run of arcpack it belongs to.
bool IsPackTemporaryName(const char* name);
/// Creates a new, empty file beside `nativeTarget` (same directory, a name
/// of its own) and opens it for writing raw bytes; its path goes to
/// `temporaryPath`. It gets the permission bits of an existing target, or
/// those of a new file. Until MoveIntoPlace or RemoveNativeFile, an
/// interrupt, a termination or a hang-up removes it before the process ends
/// as that signal would end it. nullptr when none could be made, with the
/// system's reason in `error`.
Stream* CreateTemporaryBeside(const char* nativeTarget, char* temporaryPath,
                              std::size_t capacity, int* error);
/// Writes what `stream` holds through to the disk; false on failure, with
/// the system's reason in `error`.
bool FlushToDisk(Stream* stream, int* error);
/// Starts writing the `length` bytes written to `stream` from `offset` on
/// through to the disk, without waiting for them: FlushToDisk then has
/// less to wait for. A back end may do nothing.
void StartFlushToDisk(Stream* stream, std::uint64_t offset,
                      std::uint64_t length);
/// Puts the file at `from` in place of `to`, replacing it, and writes the
/// change of the directory through to the disk; false on failure, with
/// `to` as it was and the system's reason in `error` (0 when `to` is no
/// longer `replacing`). With `replacing`, `to` must still be that file.
bool MoveIntoPlace(const char* from, const char* to,
                   const FileIdentity* replacing, int* error);
/// Removes a file; whether it went is not reported.
void RemoveNativeFile(const char* nativePath);

/// Makes the directory at `nativePath` and every missing level above it,
/// following links in that path (the user's choice). True when it is a
/// directory afterwards; else false, with the system's reason in `error`.
bool MakeNativeDirectoryTree(const char* nativePath, int* error);

/// Standard output as a stream of raw bytes; CloseStream flushes it and
/// gives it up. nullptr when it cannot be had, with the system's reason in
/// `error`.
Stream* OpenStandardOutputBytes(int* error);
/// The identity of the file standard output writes to; false when it has
/// none that a tree could hold (a pipe, a terminal).
bool IdentifyStandardOutput(FileIdentity* identity);
/// Copies all of standard input to a new temporary file that nothing else
/// can reach, and gives in `path` a native path that opens it for as long
/// as the process runs; it goes when the process ends. False, with
/// `error` set, when it could not be made or filled.
bool SpoolStandardInput(char* path, std::size_t capacity, int* error);

enum class PathKind { Missing, Regular, Directory, Other };
/// What `nativePath` names, links followed; for Missing, `error` tells
/// why (for ErrorText).
PathKind NativeFileKind(const char* nativePath, int* error);
/// Writes a text to standard error as it is.
void WriteErrorText(const char* text);
/// Writes a text to standard output as it is, and flushes it.
void WriteOutputText(const char* text);
/// Writes `count` bytes to standard output as they are (zeros too).
void WriteOutputBytes(const void* bytes, std::size_t count);
/// A write to a stream on standard output (OpenStandardOutputBytes) failed
/// with the system's `error`: FinishStandardOutput reports it.
void RecordOutputFailure(int error);
/// Flushes standard output; false, with `error` set, when any write to it
/// failed during the run.
bool FinishStandardOutput(int* error);
/// A stored name in UTF-8, whatever the locale, into `out`, zero-ended;
/// false when a character has no UTF-8 form or it would not fit.
bool StoredNameToUtf8(const char* stored, char* out, std::size_t capacity);
/// A stored name (code page 932) for messages and listings, into `out`,
/// zero-ended, in the encoding that unpacking gives names on disk here
/// (POSIX: UTF-8; Windows: the ANSI code page); characters that have no
/// form there become '?'. Control bytes pass as they are. Cut where it
/// would not fit.
void StoredNameForDisplay(const char* stored, char* out, std::size_t capacity);
/// One character of a stored name, `width` bytes (2 for a lead byte and the
/// byte after it, else 1), for messages and listings, into `out` (room for
/// 4 bytes), not zero-ended, as StoredNameForDisplay shows it. Returns the
/// length, or 0 when the bytes are no character of code page 932.
std::size_t StoredCharacterForDisplay(const char* character, std::size_t width,
                                      char* out);
/// True when the user's locale shows ASCII alone, so that the bytes above
/// it in StoredNameForDisplay's text are to be shown escaped.
bool DisplayShowsOnlyAscii();
/// True when `byte` begins a double-byte character in StoredNameForDisplay's
/// text.
bool IsDisplayLeadByte(unsigned char byte);

}  // namespace platform
