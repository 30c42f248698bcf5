// The calls arcpack needs to unpack an archive into a tree and compare one
// with it, by native paths (the system's own form, as on a command line).
#pragma once

#include "platform/streams.h"

namespace platform {

// --- Unpacking into a tree by native paths ------------------------------------

/// Makes the directories of `nativePath` that are missing: every level that
/// holds its last one, and with `lastToo` the last level as well. True when
/// what was asked for is a directory afterwards.
bool MakeNativeDirectories(const char* nativePath, bool lastToo);

/// Creates a file, or cuts an existing one to length 0, for writing raw
/// bytes; nullptr when it cannot (LastNativeErrorText says why).
Stream* CreateNativeBytesForWriting(const char* nativePath);

/// NamesOpenFile for a native path.
bool NativeNamesOpenFile(Stream* stream, const char* nativePath);

/// Lets go of what a byte-wise read left buffered, so that later CopyBytes
/// calls on `stream` may move their chunks within the kernel.
void DropReadAhead(Stream* stream);

/// The system's words for the last failed call of this block, never nullptr.
const char* LastNativeErrorText();

/// True when standard error is a terminal that takes a progress bar.
bool ErrorOutputIsTerminal();

}  // namespace platform
