// SPDX-License-Identifier: MIT
// Native files: reading files whole and measuring them by native path,
// what tells one file from another, and making a directory tree there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/native_names.h"
#include "platform/streams.h"

namespace platform {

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

enum class PathKind { Missing, Regular, Directory, Other };
/// What `nativePath` names, links followed; for Missing, `error` tells
/// why (for ErrorText).
PathKind NativeFileKind(const char* nativePath, int* error);

/// Makes the directory at `nativePath` and every missing level above it,
/// following links in that path (the user's choice). True when it is a
/// directory afterwards; else false, with the system's reason in `error`.
bool MakeNativeDirectoryTree(const char* nativePath, int* error);

}  // namespace platform
