// SPDX-License-Identifier: MIT
// The console texts as the Shift-JIS bytes a user's console receives,
// spelled out here rather than taken from the tool's own header, so that a
// wrong byte there shows up.
#pragma once

#include <string>

namespace expected {

const std::string LoadFilePrompt =
    "\n"
    "\x93\xc7\x82\xdd\x8f\x6f\x82\xb5\x83\x74\x83\x40\x83\x43\x83\x8b"
    "\x96\xbc\x82\xf0\x90\xdd\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2"
    "\nLoadFile--->";

const std::string SavePathPrompt =
    "\n"
    "\x95\xdb\x91\xb6\x90\xe6\x82\xf0\x90\xdd\x92\xe8\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2"
    "\nSavePath--->";

const std::string Prompts = LoadFilePrompt + SavePathPrompt;

/// The count line for `count` entries, found and asking where to start.
inline std::string CountLine(const std::string& count) {
  return count +
         "\x8c\xc2\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xaa\x8c\xa9\x82\xc2"
         "\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42"
         "\n"
         "\x89\xbd\x94\xd4\x96\xda\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xa9"
         "\x82\xe7\x92\x8a\x8f\x6f\x82\xf0\x82\xcd\x82\xb6\x82\xdf\x82\xdc"
         "\x82\xb7\x82\xa9\x81\x48"
         "\n";
}

/// One progress line, with `numbers` as the line shows them, e.g.
/// "   1/   2".
inline std::string Progress(const std::string& numbers,
                            const std::string& path) {
  return "Loading : No." + numbers + " -->" + path + "\n";
}

/// The standard error line for a slot that was not extracted.
inline std::string NotExtracted(const std::string& path,
                                const std::string& reason) {
  return "arcunpack: " + path + ": " + reason + "\n";
}

/// The alert after the last slot, as the POSIX back end writes it.
inline std::string NotExtractedAlert(int count) {
  return "[Error] Entries Not Extracted: " + std::to_string(count) + "\n";
}

const std::string LeadsOutside = "the name leads outside the save path";
const std::string ArchiveShort = "the archive ends inside the entry";

}  // namespace expected
