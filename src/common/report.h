// SPDX-License-Identifier: MIT
// arcpack's messages on standard error: "arcpack: WHAT: TEXT", with the
// system's reason where there is one, and notes that -q silences.
#pragma once

/// Writes "arcpack: WHAT: TEXT" to standard error; without `what`,
/// "arcpack: TEXT". `what` is a native path or text: its control bytes
/// are shown escaped.
void ReportFailure(const char* what, const char* text);
/// From now on, a report about `path` (or about something in it, such as
/// "PATH, entry 2") names it as `shown`: the copy of standard input is
/// "-" to the user.
void ShowPathAs(const char* path, const char* shown);
/// ReportFailure with the system's words for `error` after TEXT:
/// "arcpack: WHAT: TEXT: reason"; an `error` of 0 adds none.
void ReportFailureWithReason(const char* what, const char* text, int error);
/// A note, not a failure: as ReportFailure, unless notes are silenced.
void ReportNote(const char* what, const char* text);
/// With `quiet`, ReportNote writes nothing from now on.
void SetNotesQuiet(bool quiet);
