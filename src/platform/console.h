// SPDX-License-Identifier: MIT
// The console and the terminal: arcunpack's dialogue, the alert, and the
// one question both tools ask of their outputs, whether a terminal shows
// them. The tests' fake replaces all of it.
#pragma once

namespace platform {

// --- The alert -------------------------------------------------------------------

/// Shows a modal warning with one OK button and returns once it is dismissed.
void ShowAlertBox(const char* text, const char* caption);

// --- Console ---------------------------------------------------------------------

/// Writes a zero-terminated text to standard output. A terminal shows it at
/// once; elsewhere it may wait in a buffer, which ReadConsoleByte,
/// WriteConsoleError, the alert and the end of the process flush, so it is
/// out before the next answer is read and before any later line.
void WriteConsoleText(const char* text);
/// The next byte of standard input read as text (a carriage return before a
/// line feed is dropped), or -1 once the input has ended. Flushes standard
/// output first.
int ReadConsoleByte();
/// Writes a text in the tool's code page to standard error, after flushing
/// standard output; a terminal gets it as the console texts would be.
void WriteConsoleError(const char* text);

// --- Terminals -------------------------------------------------------------------

enum class Channel { Output, Error, Input };

/// True when the channel is a terminal: control bytes in names are then
/// shown escaped, as a terminal would act on them. For Input: whether
/// standard input is one, where no archive is read from.
bool IsTerminal(Channel channel);
/// True when the channel is a terminal that takes a progress bar or lines
/// redrawn in place (not TERM=dumb).
bool TakesProgress(Channel channel);

}  // namespace platform
