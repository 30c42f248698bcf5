// The calls arcpack needs to unpack an archive into a tree and compare one
// with it, by native paths (the system's own form, as on a command line).
#pragma once

#include "platform/save_directory.h"
#include "platform/streams.h"

namespace platform {

// --- Unpacking into a tree by native paths ------------------------------------

/// Makes the directories of `nativePath` that are missing: every level that
/// holds its last one, and with `lastToo` the last level as well. True when
/// what was asked for is a directory afterwards.
bool MakeNativeDirectories(const char* nativePath, bool lastToo);

/// A directory that entries are unpacked below, by the save directory's
/// link rules where the system has them (POSIX: opened once, nothing below
/// it reached through a symbolic link, a link or a file with other links
/// replaced rather than written through).
struct UnpackRoot;
/// Opens the existing directory at `nativePath`, following links in that
/// path itself; nullptr, with `error` set, when it does not open.
UnpackRoot* OpenUnpackRoot(const char* nativePath, int* error);
void CloseUnpackRoot(UnpackRoot* root);
/// Makes the directories that `relative` (a native path below the root,
/// without "..") names, then creates its file for writing raw bytes,
/// replacing what is there. `archive` is the file never to be made anew.
/// nullptr, with `fault` and `error` (for ErrorText) set, when no file was
/// made.
Stream* CreateUnpackedFile(UnpackRoot* root, const char* relative,
                           Stream* archive, SaveFault* fault, int* error);

/// Lets go of what a byte-wise read left buffered, so that later CopyBytes
/// calls on `stream` may move their chunks within the kernel.
void DropReadAhead(Stream* stream);

/// The system's words for the last failed call of this block, never nullptr.
const char* LastNativeErrorText();

/// True when standard error is a terminal that takes a progress bar.
bool ErrorOutputIsTerminal();

}  // namespace platform
