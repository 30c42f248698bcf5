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

// --- Extraction: save directory, faults, console checks ----------------------
// Everything below was added for writing entries safely and saying what
// could not be written. Files and directories below a save directory are
// made without following a symbolic link that lies below it, and a name
// that is a link, or a file with other hard links, is replaced by a new
// file rather than written through.

/// Why a file below the save directory was not made.
enum class SaveFault {
  None,
  LinkInPath,  ///< a symbolic link lies in its path below the save directory
  NotCreated,  ///< the system refused; the error code says why
  IsArchive,   ///< the name is the very file being read (the archive)
};

/// The system's last error code (errno, or the runtime's), for ErrorText.
int LastError();
/// The system's message for an error code, never nullptr.
const char* ErrorText(int error);

/// True where a save path that could put entries outside itself (empty, or
/// ending in a lone lead byte) is refused before anything is read.
bool ChecksSavePath();

/// A local block of `size` bytes that is not cleared, or nullptr; given back
/// with ReleaseLocalBlock. For buffers whose every byte is written before
/// it is read.
void* ObtainUnclearedLocalBlock(std::size_t size);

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

/// The directory a run writes its entries below, in the tool's paths.
struct SaveDirectory;
/// Takes the save path as typed; nothing is opened yet, as its levels may
/// not exist. nullptr when no memory is had.
SaveDirectory* OpenSaveDirectory(const char* savePath);
void CloseSaveDirectory(SaveDirectory* save);
/// Asks for one directory level of an output path (ending in a backslash).
/// Levels of the save path itself follow links; levels below it do not.
/// `save` may be nullptr: the level is then asked for as it is. Whether it
/// was made is not reported.
void MakeOutputDirectory(SaveDirectory* save, const char* level);
/// Creates the output file at `outputPath`, which begins with the save
/// path and a backslash, for writing raw bytes; an existing regular file
/// with one link is cut to length 0. `archive` (may be nullptr) is the file
/// that must not be written. nullptr with `fault` and `error` set when no
/// file was made. `save` may be nullptr: the link rules then apply to the
/// last level of the path alone.
Stream* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                         Stream* archive, SaveFault* fault, int* error);

/// True when standard output, or standard error, is a terminal.
bool ConsoleOutputIsTerminal();
bool ConsoleErrorIsTerminal();
/// Writes a text in the tool's code page to standard error, after flushing
/// standard output; a terminal gets it as the console texts would be.
void WriteConsoleError(const char* text);

// --- Writing below an open root directory (POSIX, native paths) ---------------
// The rule behind CreateOutputFile, for drivers that have native paths.
// Relative paths use '/', may not hold "..", and have no length limit.

struct SaveRoot;
/// Opens the directory at `nativePath`, following links in that path
/// itself. nullptr with `error` set when it is no directory that opens.
SaveRoot* OpenSaveRoot(const char* nativePath, int* error);
void CloseSaveRoot(SaveRoot* root);
/// Makes one directory below the root; its parents must exist. None when
/// made or there already (as a directory or not: the file's creation then
/// tells).
SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error);
/// Creates a file below the root for writing raw bytes, with the rules of
/// CreateOutputFile: a new file where the name is free; a name that is a
/// symbolic link, or a file with more than one link, removed and made anew;
/// a regular file with one link cut to length 0. `keep` may be nullptr.
Stream* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                        SaveFault* fault, int* error);

// --- Packing: the terminal and standard error -----------------------------------

/// True when standard output is a terminal that takes progress lines.
bool OutputIsTerminal();
/// Writes a text to standard error as it is.
void WriteErrorText(const char* text);

}  // namespace platform
