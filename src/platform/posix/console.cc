// SPDX-License-Identifier: MIT
// The POSIX console and the alert. A UTF-8 terminal gets the tool's code
// page 932 texts in UTF-8 and hands typed answers back in code page 932, as
// a console set to that code page would. Pipes, files and other locales
// pass bytes unchanged. The tests' fake back end replaces this file.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/posix/cp932.h"
#include "platform/standard_streams.h"

namespace platform {
namespace {

struct Console {
  bool prepared = false;
  bool convertOutput = false;
  bool convertInput = false;
  bool convertErrors = false;
  bool outputTerminal = false;
  bool errorTerminal = false;
  char pending[2] = {};  // converted bytes of a typed character not yet taken
  int pendingCount = 0;
  int pendingNext = 0;
  int unread = -2;  // a byte looked at past a carriage return; -2 for none
};

Console console;

void PrepareConsole() {
  if (console.prepared) return;
  console.prepared = true;
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  console.outputTerminal = isatty(STDOUT_FILENO) != 0;
  console.errorTerminal = isatty(STDERR_FILENO) != 0;
  console.convertOutput = utf8 && console.outputTerminal;
  console.convertInput = utf8 && isatty(STDIN_FILENO);
  console.convertErrors = utf8 && console.errorTerminal;
}

// Hands `text` in UTF-8 to `write`, a zero-ended chunk at a time.
void WriteConverted(const char* text, void (*write)(const char* chunk)) {
  char chunk[1024 + 1];
  const std::size_t room = sizeof chunk - 1;
  std::size_t length = 0;
  for (std::size_t i = 0; text[i] != 0;) {
    const std::size_t width = posix::Cp932CharacterWidth(text + i);
    char converted[4];
    std::size_t convertedLength = posix::Cp932ToUtf8(text + i, width, converted);
    if (convertedLength == 0) {
      converted[0] = '?';
      convertedLength = 1;
    }
    if (length + convertedLength > room) {
      chunk[length] = 0;
      write(chunk);
      length = 0;
    }
    std::memcpy(chunk + length, converted, convertedLength);
    length += convertedLength;
    i += width;
  }
  chunk[length] = 0;
  write(chunk);
}

void PutOutput(const char* chunk) { std::fputs(chunk, stdout); }

std::size_t MultibyteSequenceLength(unsigned char first) {
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

// One typed character, converted; sets aside a second byte in `pending`.
int ReadTypedByte() {
  if (console.pendingNext < console.pendingCount) {
    return static_cast<unsigned char>(console.pending[console.pendingNext++]);
  }
  const int first = std::getchar();
  if (first == EOF) return -1;
  if (first < 0x80) return first;
  char sequence[4] = {static_cast<char>(first)};
  const std::size_t length = MultibyteSequenceLength(static_cast<unsigned char>(first));
  if (length == 0) return '?';
  for (std::size_t i = 1; i < length; ++i) {
    const int next = std::getchar();
    if (next == EOF) return '?';
    if ((next & 0xC0) != 0x80) {
      std::ungetc(next, stdin);
      return '?';
    }
    sequence[i] = static_cast<char>(next);
  }
  const std::size_t converted =
      posix::Utf8ToCp932(sequence, length, console.pending);
  if (converted == 0) return '?';
  console.pendingCount = static_cast<int>(converted);
  console.pendingNext = 1;
  return static_cast<unsigned char>(console.pending[0]);
}

int ReadAnswerByte() {
  if (console.unread != -2) {
    const int byte = console.unread;
    console.unread = -2;
    return byte;
  }
  if (console.convertInput) return ReadTypedByte();
  const int byte = std::getchar();
  return byte == EOF ? -1 : byte;
}

}  // namespace

// A terminal gets each text at once. A pipe or a file gets them in stdio's
// blocks, flushed before an answer is read, before anything goes to
// standard error and at exit, so a combined log keeps its order: thousands
// of progress lines then cost a few writes, not one each.
void WriteConsoleText(const char* text) {
  PrepareConsole();
  if (console.convertOutput) {
    WriteConverted(text, PutOutput);
  } else {
    std::fputs(text, stdout);
  }
  if (console.outputTerminal) std::fflush(stdout);
}

// Standard error has one writer, WriteErrorText, which flushes standard
// output first.
void WriteConsoleError(const char* text) {
  PrepareConsole();
  if (console.convertErrors) {
    WriteConverted(text, WriteErrorText);
  } else {
    WriteErrorText(text);
  }
}

bool IsTerminal(Channel channel) {
  PrepareConsole();
  if (channel == Channel::Input) return isatty(STDIN_FILENO) != 0;
  return channel == Channel::Output ? console.outputTerminal
                                    : console.errorTerminal;
}

bool TakesProgress(Channel channel) {
  if (!IsTerminal(channel)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

int ReadConsoleByte() {
  PrepareConsole();
  std::fflush(stdout);
  const int byte = ReadAnswerByte();
  if (byte != '\r') return byte;
  // Text mode: a carriage return ending a line goes with its line feed.
  const int next = ReadAnswerByte();
  if (next == '\n') return '\n';
  console.unread = next;
  return byte;
}

void ShowAlertBox(const char* text, const char* caption) {
  const char* const line[] = {"[", caption, "] ", text, "\n"};
  for (const char* part : line) WriteErrorText(part);
  // Modal only where someone answers: a run whose answers come from a pipe
  // or a file goes on, terminal attached or not. The wait itself is on the
  // controlling terminal, so it never takes a byte of the answers.
  if (!isatty(STDIN_FILENO)) return;
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  static const char prompt[] = "(press Enter)";
  if (write(terminal, prompt, sizeof prompt - 1) >= 0) {
    char byte = 0;
    while (read(terminal, &byte, 1) == 1 && byte != '\n') {
    }
  }
  close(terminal);
}

}  // namespace platform
