// SPDX-License-Identifier: MIT
#include "archive/entry_rule.h"

#include "archive/stored_name.h"
#include "platform/save_path.h"

bool EntryLeadsOutside(const IndexEntry& entry, const char* savePath) {
  if (entry.leadsOutside) return true;
  return platform::PathsResolveByWindowsRules() &&
         LeadsOutsideByWindowsRules(savePath, entry.name, platform::IsLeadByte);
}

bool SavePathIsBareDrive(const char* savePath) {
  return platform::PathsResolveByWindowsRules() && IsBareDrive(savePath);
}

bool BeginsInsideIndex(std::uint64_t offset, std::uint64_t size,
                       std::uint64_t indexEnd) {
  return size > 0 && offset < indexEnd;
}
