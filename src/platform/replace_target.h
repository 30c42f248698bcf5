// SPDX-License-Identifier: MIT
// Replacing a target: where writing a native path puts its bytes, a
// temporary file beside it, the flush to the disk and the move into place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/native_files.h"
#include "platform/streams.h"

namespace platform {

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

}  // namespace platform
