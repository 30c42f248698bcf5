// The alerts the tool can show, and the one way it shows them.
#pragma once

constexpr const char* ErrorCaption = "Error";
constexpr const char* ArchiveErrorCaption = "Error!";

constexpr const char* MemoryFailedText = "Memory Failed!";
constexpr const char* FileNotFoundText = "File Not Found!";
constexpr const char* BrokenArchiveText = "Broken Archive!";
constexpr const char* TooManyEntriesText = "Too Many Entries!";
constexpr const char* PathTooLongText = "Path Too Long!";
constexpr const char* CopyBufferFailedText = "Memory Getter Is Failed!";
constexpr const char* WriteFailedText = "Write Failed!";

/// Shows a modal warning and returns once the user has dismissed it.
void ShowAlert(const char* text, const char* caption);
