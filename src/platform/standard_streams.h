// SPDX-License-Identifier: MIT
// Standard streams: bytes and texts to standard output and its failure
// told once, texts to standard error (its one writer), and standard input
// spooled to a file.
#pragma once

#include <cstddef>

#include "platform/native_files.h"
#include "platform/streams.h"

namespace platform {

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
/// Writes a text to standard error as it is, after flushing standard output,
/// so that a combined log keeps the order of events: the only writer of
/// standard error (the console's texts and the alert's line come here too).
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

}  // namespace platform
