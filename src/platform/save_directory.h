// Writing entries safely below a save directory, saying what could not be
// written, and the console checks that go with it.
#pragma once

#include <cstddef>

#include "platform/streams.h"

namespace platform {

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

}  // namespace platform
