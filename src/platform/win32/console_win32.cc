// SPDX-License-Identifier: MIT
// The alert and the console of the Win32 back end. The tests' fake back end
// replaces this file.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/standard_streams.h"

namespace platform {

void ShowAlertBox(const char* text, const char* caption) {
  // With one OK button the answer is IDOK once the box has been seen. Any
  // other answer means no box came up (no desktop to show it on): the
  // failure then goes to standard error rather than to no one.
  if (MessageBoxA(nullptr, text, caption, MB_ICONWARNING | MB_OK) == IDOK) {
    return;
  }
  const char* const line[] = {"[", caption, "] ", text, "\n"};
  for (const char* part : line) WriteErrorText(part);
}

// The bytes go out as they are: the console's code page is the user's.
void WriteConsoleText(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

bool IsTerminal(Channel channel) {
  static const bool output = _isatty(_fileno(stdout)) != 0;
  static const bool error = _isatty(_fileno(stderr)) != 0;
  // _isatty takes NUL and every other character device for one; only a
  // console has a console mode.
  if (channel == Channel::Input) {
    DWORD mode = 0;
    const HANDLE input =
        reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)));
    return GetConsoleMode(input, &mode) != 0;
  }
  return channel == Channel::Output ? output : error;
}

// A console window redraws a line in place.
bool TakesProgress(Channel channel) { return IsTerminal(channel); }

// Standard error has one writer, WriteErrorText.
void WriteConsoleError(const char* text) { WriteErrorText(text); }

int ReadConsoleByte() {
  // Text mode drops the carriage return of each CR LF; a runtime started in
  // binary mode (_fmode, binmode.o) would hand it to the answer.
  static const bool textMode = _setmode(_fileno(stdin), _O_TEXT) != -1;
  (void)textMode;
  const int byte = std::getchar();
  return byte == EOF ? -1 : byte;
}

}  // namespace platform
