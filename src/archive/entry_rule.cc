// SPDX-License-Identifier: MIT
#include "archive/entry_rule.h"

#include "archive/stored_name.h"
#include "platform/streams.h"

namespace format {

bool EntryLeadsOutside(const IndexEntry& entry, const char* savePath,
                       bool windowsRules) {
  return NameLeadsOutside(entry.name, entry.leadsOutside, savePath,
                          windowsRules);
}

bool NameLeadsOutside(const char* name, bool byteWise, const char* savePath,
                      bool windowsRules) {
  // The ".." verdict holds on every system. The Windows rules can only add refusals, never lift
  // one.
  if (byteWise) return true;
  return windowsRules &&
         LeadsOutsideByWindowsRules(savePath, name, platform::IsLeadByte);
}

bool SavePathIsBareDrive(const char* savePath, bool windowsRules) {
  return windowsRules && IsBareDrive(savePath);
}

bool BeginsInsideIndex(std::uint64_t offset, std::uint64_t size,
                       std::uint64_t indexEnd) {
  // The bound is exclusive because data may start right where the index ends: with indexEnd 100, a
  // non-empty entry at 99 is inside and one at 100 is not.
  return size > 0 && offset < indexEnd;
}

}  // namespace format
