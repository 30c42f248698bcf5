// SPDX-License-Identifier: MIT
#include "pack/pack_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/report.h"
#include "common/texts.h"
#include "platform/memory.h"
#include "platform/streams.h"

// The refusals' texts name these limits in words; a limit that changes
// must change its text.
static_assert(MinNameLength == 5, "NameTooShortText says 5 bytes");
static_assert(StoredNameLimit == 124, "NameTooLongText says 124 bytes");
static_assert(TableCapacity == 3000, "PackTooManyEntriesText says 3000");
static_assert(ArchiveLimit == 0xFFFFFFFFu, "ArchiveTooLargeText says 4 GiB - 1");

PackTable* ObtainPackTable() {
  return static_cast<PackTable*>(platform::ObtainLocalBlock(sizeof(PackTable)));
}

void ReleasePackTable(PackTable* table) { platform::ReleaseLocalBlock(table); }

const char* PackFaultText(PackFault refusal) {
  switch (refusal) {
    case PackFault::None:
      return AcceptedText;
    case PackFault::NameTooShort:
      return NameTooShortText;
    case PackFault::NameHoldsZero:
      return NameHoldsZeroText;
    case PackFault::NameLeadsOutside:
      return NameLeadsOutsideText;
    case PackFault::NameTooLong:
      return NameTooLongText;
    case PackFault::DeviceName:
      return DeviceNameText;
    case PackFault::HoldsColon:
      return HoldsColonText;
    case PackFault::NoCodePageForm:
      return NoCodePageFormText;
    case PackFault::HoldsBackslash:
      return HoldsBackslashText;
    case PackFault::NativePathTooLong:
      return NativePathTooLongText;
    case PackFault::NotRegularFile:
      return NotRegularFileText;
    case PackFault::DirectoryUnreadable:
      return DirectoryUnreadableText;
    case PackFault::SameStoredName:
      return SameStoredNameText;
    case PackFault::SameFileOnWindows:
      return SameFileOnWindowsText;
    case PackFault::TooManyEntries:
      return PackTooManyEntriesText;
    case PackFault::ArchiveTooLarge:
      return ArchiveTooLargeText;
    case PackFault::NotInOriginal:
      return NotInOriginalText;
    case PackFault::LinkLeadsOutside:
      return LinkOutsideRefusedText;
  }
  return RefusedText;
}

void ReportPackFault(const char* what, PackFault refusal) {
  ReportFailure(what, PackFaultText(refusal));
}

PackFault PackFaultFor(NameFault fault) {
  switch (fault) {
    case NameFault::None:
      return PackFault::None;
    case NameFault::TooShort:
      return PackFault::NameTooShort;
    case NameFault::HoldsZero:
      return PackFault::NameHoldsZero;
    case NameFault::LeadsOutside:
      return PackFault::NameLeadsOutside;
    case NameFault::TooLong:
      return PackFault::NameTooLong;
    case NameFault::DeviceName:
      return PackFault::DeviceName;
    case NameFault::HoldsColon:
      return PackFault::HoldsColon;
  }
  return PackFault::None;
}
