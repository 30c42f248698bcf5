// The system calls that the tests' fake back end replaces: blocks, directory
// requests, the alert and the console. The core includes no system header;
// what it needs of the system comes through here and streams.h.
#pragma once

#include <cstddef>

namespace platform {

// --- Zero-filled fixed blocks ------------------------------------------------
// Two allocator roles, kept apart so a test can fail one without the other:
// local blocks (path buffers, copy buffer) and global blocks (the directory
// creator's working texts). Each returns nullptr when no block is had.

/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainLocalBlock(std::size_t size);
/// Gives back a block from ObtainLocalBlock; nullptr is ignored.
void ReleaseLocalBlock(void* block);
/// A local block of `size` bytes that is not cleared, or nullptr; given back
/// with ReleaseLocalBlock. For buffers whose every byte is written before
/// it is read.
void* ObtainUnclearedLocalBlock(std::size_t size);
/// A zero-filled block of `size` bytes, or nullptr.
void* ObtainGlobalBlock(std::size_t size);
/// Gives back a block from ObtainGlobalBlock; nullptr is ignored.
void ReleaseGlobalBlock(void* block);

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

// --- Console ---------------------------------------------------------------------

/// Writes a zero-terminated text to standard output and flushes it, so it
/// is on the console before the next answer is read.
void WriteConsoleText(const char* text);
/// The next byte of standard input read as text (a carriage return before a
/// line feed is dropped), or -1 once the input has ended.
int ReadConsoleByte();
/// True when standard output, or standard error, is a terminal.
bool ConsoleOutputIsTerminal();
bool ConsoleErrorIsTerminal();
/// Writes a text in the tool's code page to standard error, after flushing
/// standard output; a terminal gets it as the console texts would be.
void WriteConsoleError(const char* text);

}  // namespace platform
