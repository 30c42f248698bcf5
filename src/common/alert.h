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
constexpr const char* BadSavePathText = "Bad Save Path!";
/// After the last slot, with the number of slots not extracted.
constexpr const char* NotExtractedFormat = "Entries Not Extracted: %d";

// --- Why a slot was not extracted --------------------------------------------
// One line on standard error per such slot: "arcunpack: PATH: REASON\n".
// A reason ending in ": " is followed by the system's own message.
constexpr const char* NotExtractedLineFormat = "arcunpack: %s: %s%s\n";
constexpr const char* LeadsOutsideReason = "the name leads outside the save path";
constexpr const char* LinkInPathReason = "a symbolic link lies in its path";
constexpr const char* NotCreatedReason = "cannot create the file: ";
constexpr const char* IsArchiveReason = "the file would be the archive itself";
constexpr const char* WriteFailedReason = "the write failed: ";
constexpr const char* ArchiveShortReason = "the archive ends inside the entry";
constexpr const char* RangeReversedReason = "the range ends before it starts";
constexpr const char* ArchiveNotOpenedReason = "cannot open the archive: ";
constexpr const char* NoCopyBufferReason = "no copy buffer";

/// Shows a modal warning and returns once the user has dismissed it.
void ShowAlert(const char* text, const char* caption);
