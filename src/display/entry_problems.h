// SPDX-License-Identifier: MIT
// What arcpack --test finds wrong with each entry, in its words and its
// order: the one home of those checks, for --test and the page alike.
// Pure: no I/O, so that the page compiles it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/stored_name.h"
#include "common/fault_text.h"

namespace display {

/// The words and --json's kind for a stored name's fault; None's row is
/// empty. The packer's refusals of a name are these rows too.
const common::FaultText& StoredNameFaultText(format::NameFault fault);

/// One problem of an entry.
struct EntryProblem {
  const char* kind;  ///< --json's word
  std::string text;
};

/// An entry as --test sees it after unpacking below ".".
struct CheckedEntry {
  std::uint32_t offset;
  std::uint32_t size;
  const std::string& stored;
  bool leadsOutside;  ///< a ".." level, or by Windows rules a device or colon
  bool nameTooLong;   ///< kept cut, or no path this system takes holds it
};

/// --test's checks of an archive's entries, taken in turn: it keeps each
/// entry's name key, so that a later one that is one file with it is told.
class EntryChecks {
 public:
  /// `length`: the archive's; `indexEnd`: where entry 1's data begins;
  /// `isLeadByte`: the system's code page 932 test, for the name rules.
  EntryChecks(std::uint64_t length, std::uint64_t indexEnd,
              format::LeadByteTest isLeadByte)
      : length_(length), indexEnd_(indexEnd), isLeadByte_(isLeadByte) {}

  /// Entry `index`'s problems, in --test's order. `shown(k)` is entry k's
  /// stored name as the caller shows names, for "one file with entry k".
  std::vector<EntryProblem> Check(
      int index, const CheckedEntry& entry,
      const std::function<std::string(int)>& shown);

 private:
  std::uint64_t length_;
  std::uint64_t indexEnd_;
  format::LeadByteTest isLeadByte_;
  /// The first entry under each key: a later one unpacks onto its file.
  std::unordered_map<std::string, int> firstUnder_;
};

}  // namespace display
