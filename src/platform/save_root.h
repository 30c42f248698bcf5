// SPDX-License-Identifier: MIT
// The save root: the directory a run writes entries below, and the only
// way files and directories are made there.
#pragma once

#include <cstddef>

#include "platform/streams.h"

namespace platform {

// Below the root nothing is reached through a symbolic link, and every file
// written is one the call made: whatever holds an entry's name (a file, a
// link, a FIFO, a device or a socket) is removed and a new file made in its
// place, so nothing is written through a hard link or into a pipe. On POSIX the root is one open
// directory and every call works from it or from an opened parent
// (removals too), and a root keeps a few directories of its last path open
// so that a deep tree is walked once, and the directories its last files
// were made in, so that entries dealt out over many directories cost what
// grouped ones do; on Windows paths are joined and the system resolves
// them.

// --- The root ----------------------------------------------------------------

/// Why a file or directory below the root was not made.
enum class SaveFault {
  None,
  LinkInPath,        ///< a symbolic link lies in its path below the root
  NotCreated,        ///< the system refused; the error says why
  IsArchive,         ///< the name is the very file being read (the archive)
  DirectoryNotMade,  ///< a directory of its path could not be made earlier
  Exists,            ///< something holds the name, and is to be kept
};

/// Why nothing was made, and the system's error where it gave one.
struct SaveReport {
  SaveFault fault = SaveFault::None;
  int error = 0;
};

/// What becomes of whatever already holds a new file's name.
enum class Existing { Replace, Keep };

struct SaveRoot;
/// Opens the existing directory at `nativePath`, following links in that
/// path itself (the user's choice). nullptr with `error` set when it is no
/// directory that opens.
SaveRoot* OpenSaveRoot(const char* nativePath, int* error);
void CloseSaveRoot(SaveRoot* root);
/// Another root on the same open directory, for a writer on another thread:
/// each root is used by one thread at a time. Directories are made through
/// the first; nullptr with `error` when none is had.
SaveRoot* ShareSaveRoot(SaveRoot* root, int* error);

/// Makes one directory below the root (`relative`: a native path without
/// ".."); its parents must exist. None when made or there already as a
/// directory. A failure is remembered, so that files below it are told
/// as DirectoryNotMade. A directory this root made or found is not asked
/// for again (POSIX): that spares the system a call, never the walk of a
/// file's path, so a directory a neighbour swapped for a link since is not
/// gone through.
SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error);
/// Makes every missing directory of `relative`'s parent, top down;
/// DirectoryNotMade when one could not be made.
SaveFault MakeParentsBelow(SaveRoot* root, const char* relative, int* error);
/// The directory whose failure MakeDirectoryBelow remembered for a file at
/// `relative`, as given then, with its error; nullptr when there is none.
/// `first` is true only for the first question about that directory.
const char* UnmadeDirectoryAbove(SaveRoot* root, const char* relative,
                                 int* error, bool* first);

/// A file being written below the root.
struct OutputFile;
/// Creates the file at `relative` for writing raw bytes, always a new one
/// (a `relative` that ends in a separator names no file: NotCreated, with
/// the system's error, EISDIR on POSIX):
/// with Existing::Replace whatever holds the name is removed first (a
/// directory is refused); with Existing::Keep it stays, and the fault is
/// Exists. `keep` (may be nullptr)
/// is the file never to be written (the archive). Until it is closed, a
/// signal that ends the process (INT, TERM, HUP, QUIT, PIPE and the like)
/// removes it first (POSIX).
/// nullptr with `failure` set when no file was made.
OutputFile* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                            Existing existing, SaveReport* failure);
Stream* OutputStream(OutputFile* file);
/// Closes the file's stream; false, with `error`, when what it held could
/// not be written out. The file is then kept or discarded.
bool CloseOutputStream(OutputFile* file, int* error);
/// Lets go of the file, which stays where it was made.
void KeepOutputFile(OutputFile* file);
/// Closes the file if it is open and removes it from the directory it was
/// made in, if that name still holds it.
void DiscardOutputFile(OutputFile* file);

// --- arcunpack's paths ------------------------------------------------------
// The tool's own paths (save path, backslash, stored name), mapped onto a
// save root where the system needs it.

struct SaveDirectory;
/// Takes the save path as typed; nothing is opened yet, as its levels may
/// not exist. nullptr when no memory is had.
SaveDirectory* OpenSaveDirectory(const char* savePath);
void CloseSaveDirectory(SaveDirectory* save);
/// MakeOutputDirectory (platform/save_path.h) asks for its levels.
/// CreateFileBelow for `outputPath`, which begins with the save path and a
/// backslash. `save` may be nullptr: the path's own directory is then the
/// root.
OutputFile* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                             Stream* archive, SaveReport* failure);
/// UnmadeDirectoryAbove for an output path: the level as it was asked for.
const char* UnmadeOutputDirectory(SaveDirectory* save, const char* outputPath,
                                  int* error, bool* first);

}  // namespace platform
