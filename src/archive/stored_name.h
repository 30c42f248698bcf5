// Where Windows would take a stored name that the byte-wise ".." rule lets
// through.
#pragma once

/// Tells whether `byte` begins a double-byte character of the code page.
using LeadByteTest = bool (*)(unsigned char byte);

/// True when Windows would resolve `savePath`, one backslash and `name` to
/// a place outside the save directory:
/// - the name's last level is a reserved device name (CON, PRN, AUX, NUL,
///   COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, in any ASCII case),
///   alone or followed by trailing blanks, an extension or a colon;
/// - the save path is empty and the name begins with a backslash or a
///   slash, so the whole path begins with two separators: a server's share
///   or a device path such as \\.\C:\ or \\?\C:\.
/// Levels end at a backslash or a slash that is not the second byte of a
/// double-byte character, as `isLeadByte` tells them. Other forms (trailing
/// dots and blanks, drive letters and colons inside the name, doubled or
/// leading separators after a non-empty save path) stay inside.
bool LeadsOutsideByWindowsRules(const char* savePath, const char* name,
                                LeadByteTest isLeadByte);
