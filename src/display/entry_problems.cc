// SPDX-License-Identifier: MIT
#include "display/entry_problems.h"

#include <cstdio>
#include <cstring>

#include "archive/entry_rule.h"
#include "common/name_keys.h"
#include "common/texts.h"

namespace display {

namespace {

// "one file with entry K (NAME)"
std::string OneFileWithText(int index, const std::string& shown) {
  // The extra 16 bytes hold the entry number, at most 11 characters for an int, and the closing
  // zero.
  std::vector<char> other(std::strlen(common::OtherEntryFormat) +
                          shown.size() + 16);
  std::snprintf(other.data(), other.size(), common::OtherEntryFormat, index + 1,
                shown.c_str());
  std::vector<char> text(std::strlen(common::SameFileOnWindowsFormat) +
                         other.size());
  std::snprintf(text.data(), text.size(), common::SameFileOnWindowsFormat,
                other.data());
  return text.data();
}

}  // namespace

const common::FaultText& StoredNameFaultText(format::NameFault fault) {
  using D = common::FaultDetail;
  // In NameFault's order.
  static const common::FaultText table[] = {
      {"", D::None, "none"},
      {common::NameTooShortText, D::None, "name-too-short"},
      {common::NameHoldsZeroText, D::None, "name-holds-zero"},
      {common::NameLeadsOutsideText, D::None, "name-leads-outside"},
      {common::NameTooLongText, D::None, "name-too-long"},
      {common::DeviceNameText, D::None, "device-name"},
      {common::HoldsColonText, D::None, "holds-colon"},
  };
  // This checks only the number of rows. Reordering NameFault without the table would still
  // compile and pair faults with the wrong words.
  static_assert(sizeof table / sizeof table[0] ==
                    static_cast<int>(format::NameFault::HoldsColon) + 1,
                "a row for every NameFault");
  return table[static_cast<int>(fault)];
}

// Call once per entry, in index order: each call records the entry's key, so a second call for the
// same entry would report it as a duplicate of itself. Name, range, index and name-rule checks are
// independent, so one entry can collect several problems.
std::vector<EntryProblem> EntryChecks::Check(
    int index, const CheckedEntry& entry,
    const std::function<std::string(int)>& shown) {
  std::vector<EntryProblem> problems;
  std::string key;
  if (common::StoredKeyOf(entry.stored, &key)) {
    // emplace keeps an existing key's value, so later duplicates all name the first holder: if
    // indexes 0, 3 and 5 share a key, both 3 and 5 report index 0, shown as entry 1.
    const auto first = firstUnder_.emplace(key, index);
    if (!first.second) {
      const int k = first.first->second;
      problems.push_back({"one-file-with", OneFileWithText(k, shown(k))});
    }
  }
  // The end as the index gives it, modulo 2^32, as -x takes it.
  const auto end = static_cast<std::uint32_t>(entry.offset + entry.size);
  // A wrapped sum shows as an end below the offset: 0xFFFFFF00 + 0x200 gives 0x100. Without a
  // wrap, the 64-bit sum below equals this end and can be compared with the archive's length.
  if (end < entry.offset) {
    problems.push_back({"range-reversed", common::RangeReversedReason});
  } else if (std::uint64_t{entry.offset} + entry.size > length_) {
    problems.push_back({"archive-short", common::ArchiveShortReason});
  }
  if (format::BeginsInsideIndex(entry.offset, entry.size, indexEnd_)) {
    problems.push_back({"inside-index", common::EntryInsideIndexText});
  }
  const format::NameFault name = format::CheckStoredName(
      entry.stored.c_str(), entry.stored.size(), isLeadByte_);
  // At most one name problem is reported: a fault in the stored name itself hides what unpacking
  // found, and leading outside hides a name that is too long.
  if (name != format::NameFault::None) {
    const common::FaultText& row = StoredNameFaultText(name);
    problems.push_back({row.kind, row.text});
  } else if (entry.leadsOutside) {
    problems.push_back({"leads-outside", common::LeadsOutsideReason});
  } else if (entry.nameTooLong) {
    problems.push_back({"name-too-long", common::NameTooLongReason});
  }
  return problems;
}

}  // namespace display
