// SPDX-License-Identifier: MIT
// The rules for stored names: the byte-wise ".." rule, where Windows would
// take a name the byte-wise rule lets through, and which names a writer may
// store so that the index reader gives them back as themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/format.h"

namespace format {

/// Tells whether `byte` begins a double-byte character of the code page.
using LeadByteTest = bool (*)(unsigned char byte);

/// What separates a stored name's levels, byte-wise.
inline bool IsNameSeparator(unsigned char byte) {
  return byte == '\\' || byte == '/';
}

/// The byte-wise ".." rule, fed one byte of a name at a time: a name leads
/// outside when one of its components, between backslashes or slashes, is
/// "..". Byte-wise on purpose: a 0x5C or 0x2F after a lead byte still counts
/// as a separator, as it would on a system of another code page, so "表.."
/// (95 5C 2E 2E) leads outside.
class DotDotScan {
 public:
  void Take(unsigned char byte) {
    if (IsNameSeparator(byte)) {
      found_ = found_ || EndsDotDot();
      componentLength_ = 0;
      allDots_ = true;
    } else {
      ++componentLength_;
      allDots_ = allDots_ && byte == '.';
    }
  }
  /// Whether the bytes taken so far, as a whole name, lead outside.
  bool LeadsOutside() const { return found_ || EndsDotDot(); }

 private:
  bool EndsDotDot() const { return componentLength_ == 2 && allDots_; }
  std::uint64_t componentLength_ = 0;
  bool allDots_ = true;
  bool found_ = false;
};

/// The byte-wise ".." rule over the `length` bytes of `name`.
bool HoldsDotDotComponent(const char* name, std::size_t length);

/// True when Windows would resolve `savePath` and `name`, joined, to
/// a place outside the save directory, or to no plain file:
/// - a level holds a colon (a drive, or on NTFS a hidden stream);
/// - a level of the name is a reserved device name (CON, PRN, AUX, NUL,
///   COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, in any ASCII case),
///   alone or followed by trailing blanks, an extension or a colon;
/// - the save path is empty or a lone backslash or slash, and the name
///   begins with a backslash or a slash, so the joined path (see
///   platform/path_join.h) begins with two separators: a server's share or
///   a device path such as \\.\C:\ or \\?\C:\.
/// Levels end at a backslash or a slash that is not the second byte of a
/// double-byte character, as `isLeadByte` tells them. Other forms (trailing
/// dots and blanks, doubled or leading separators after any other save
/// path) stay inside.
bool LeadsOutsideByWindowsRules(const char* savePath, const char* name,
                                LeadByteTest isLeadByte);

/// True when `path` is a drive alone, one character and a colon ("C:"):
/// by the Windows rules a directory of its own, that drive's current one,
/// and with a backslash after it the drive's root.
bool IsBareDrive(const char* path);

/// The longest name the index reader takes at all: after an empty save path
/// and its backslash, 125 bytes fill the longest path.
constexpr int ReadableNameLimit = LongestPath - 1;
/// Longest stored name a writer stores: the longest path's 126 characters
/// less the shortest save path worth the name, one character, and its
/// backslash. An empty save path would leave room for one byte more, but
/// puts the files at the root of the drive.
constexpr int StoredNameLimit = LongestPath - 2;

enum class NameFault {
  None,
  TooShort,      // under MinNameLength: the reader runs on past its zero
  HoldsZero,     // the reader would end or shorten it there
  LeadsOutside,  // a ".." component: the reader leaves it out
  TooLong,       // over StoredNameLimit
  DeviceName,    // Windows would take a level for a device
  HoldsColon,    // Windows would take a level for a drive or a stream
};

/// Checks the `length` bytes of a stored name (backslash-separated, code
/// page 932, a zero after them) against the reader's rules, by the same
/// byte-wise ".." test, and against those it keeps on Windows, wherever the
/// writing is done. `isLeadByte` tells the code page's lead bytes.
NameFault CheckStoredName(const char* name, std::size_t length,
                            LeadByteTest isLeadByte);

}  // namespace format
