// SPDX-License-Identifier: MIT
#include "arcpack/json_printer.h"

#include <cstdio>
#include <cstring>

#include "archive/format.h"
#include "arcpack/json_text.h"
#include "platform/streams.h"
#include "platform/display_names.h"
#include "platform/standard_streams.h"

namespace arcpack {

// Turns the events of a run into JSON lines on standard output. Each event that is told builds its
// object in the shared line_: Begin overwrites the previous line and leaves the object open, the
// helpers append members that start with their own comma, and End closes the object and writes it
// in one call. Begin must therefore come first and End last. No lock guards line_ here, so events
// have to arrive one at a time.
void JsonPrinter::Begin(const char* event) {
  line_.assign("{\"event\":");
  AppendJsonString(&line_, event);
}

void JsonPrinter::Entry(const common::EntryEvent& entry) {
  // Allows four bytes of UTF-8, the longest form of a character, for each byte of a stored name.
  char utf8[4 * format::StoredNameRoom];
  line_ += ",\"name\":";
  if (platform::StoredNameToUtf8(entry.stored, utf8, sizeof utf8)) {
    AppendJsonString(&line_, utf8);
  } else {
    // A name with no UTF-8 form is given as hex, so no byte is lost: 0x82 0xA0 becomes "82a0".
    static const char digits[] = "0123456789abcdef";
    line_ += "null,\"stored_hex\":\"";
    for (const char* at = entry.stored; *at != 0; ++at) {
      // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
      // into digits.
      const auto byte = static_cast<unsigned char>(*at);
      line_.push_back(digits[byte >> 4]);
      line_.push_back(digits[byte & 0xF]);
    }
    line_ += '"';
  }
  line_ += ",\"path\":";
  if (entry.path == nullptr) {
    line_ += "null";
  } else {
    AppendJsonString(&line_, entry.path);
  }
}

void JsonPrinter::What(const char* what) {
  line_ += ",\"what\":";
  if (what == nullptr) {
    line_ += "null";
  } else {
    AppendJsonString(&line_, what);
  }
}

void JsonPrinter::Fault(const common::FaultEvent& fault) {
  line_ += ",\"kind\":";
  AppendJsonString(&line_, fault.kind);
  line_ += ",\"text\":";
  AppendJsonString(&line_, fault.text);
  line_ += ",\"error\":";
  // Zero means that no system error lies behind the fault.
  if (fault.error == 0) {
    line_ += "null";
  } else {
    AppendJsonString(&line_, platform::ErrorText(fault.error));
  }
}

void JsonPrinter::End() {
  line_ += "}\n";
  platform::WriteOutputText(line_.c_str());
}

void JsonPrinter::EntryWritten(const common::EntryEvent& entry) {
  Begin("written");
  Entry(entry);
  char bytes[32];
  // At most 9 characters of text, 20 digits and the ending zero: 30 of the 32 bytes.
  std::snprintf(bytes, sizeof bytes, ",\"bytes\":%llu",
                static_cast<unsigned long long>(entry.bytes));
  line_ += bytes;
  End();
}

void JsonPrinter::EntryKept(const common::EntryEvent& entry, bool told) {
  Begin("kept");
  Entry(entry);
  line_ += told ? ",\"told\":true" : ",\"told\":false";
  End();
}

void JsonPrinter::EntryFailed(const common::EntryEvent& entry,
                              const common::FaultEvent& fault) {
  Begin("failed");
  Entry(entry);
  Fault(fault);
  End();
}

void JsonPrinter::EntryNoted(const common::EntryEvent& entry,
                             const common::FaultEvent& fault) {
  Begin("noted");
  Entry(entry);
  Fault(fault);
  End();
}

void JsonPrinter::Failure(const char* what, const common::FaultEvent& fault) {
  Begin("failure");
  What(what);
  Fault(fault);
  End();
}

void JsonPrinter::Note(const char* what, const char* text) {
  // Only notes heed quiet_; failures are written regardless.
  if (quiet_) return;
  Begin("note");
  What(what);
  line_ += ",\"text\":";
  AppendJsonString(&line_, text);
  End();
}

void JsonPrinter::RunDone(const common::RunTotals& totals) {
  Begin("done");
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ",\"entries\":%d,\"bytes\":%llu",
                totals.entries, static_cast<unsigned long long>(totals.bytes));
  line_ += numbers;
  End();
}

}  // namespace arcpack
