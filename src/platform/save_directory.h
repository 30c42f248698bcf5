// Writing entries safely below a save directory.
#pragma once

#include <cstddef>

#include "platform/streams.h"

namespace platform {

// Files and directories below a save directory are made without following
// a symbolic link that lies below it, and a name that is a link, or a file
// with other hard links, is replaced by a new file rather than written
// through.

/// Why a file below the save directory was not made.
enum class SaveFault {
  None,
  LinkInPath,  ///< a symbolic link lies in its path below the save directory
  NotCreated,  ///< the system refused; the error code says why
  IsArchive,   ///< the name is the very file being read (the archive)
};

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
