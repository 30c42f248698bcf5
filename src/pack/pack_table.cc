// SPDX-License-Identifier: MIT
#include "pack/pack_table.h"

#include <cstdio>
#include <cstring>
#include <string>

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

const FaultText& PackFaultText(PackFault fault) {
  using D = FaultDetail;
  // In PackFault's order.
  static const FaultText table[] = {
      {AcceptedText, D::None, "none"},
      {NameTooShortText, D::None, "name-too-short"},
      {NameHoldsZeroText, D::None, "name-holds-zero"},
      {NameLeadsOutsideText, D::None, "name-leads-outside"},
      {NameTooLongText, D::None, "name-too-long"},
      {DeviceNameText, D::None, "device-name"},
      {HoldsColonText, D::None, "holds-colon"},
      {NoCodePageFormText, D::None, "no-code-page-form"},
      {HoldsBackslashText, D::None, "holds-backslash"},
      {NativePathTooLongText, D::None, "native-path-too-long"},
      {NotRegularFileText, D::None, "not-regular-file"},
      {DirectoryUnreadableText, D::SystemError, "directory-unreadable"},
      {SameStoredNameText, D::None, "same-stored-name"},
      {SameFileOnWindowsText, D::None, "same-file-on-windows"},
      {PackTooManyEntriesText, D::None, "too-many-entries"},
      {ArchiveTooLargeText, D::None, "archive-too-large"},
      {NotInOriginalText, D::None, "not-in-original"},
      {LinkOutsideRefusedText, D::None, "link-leads-outside"},
      {CannotTellKindText, D::SystemError, "kind-unknown"},
      {PastArchiveEndText, D::None, "past-archive-end"},
      {NoFileToPackText, D::None, "no-file"},
      {NoMemoryForTablesText, D::None, "no-memory-for-tables"},
      {NoMemoryForBufferText, D::None, "no-memory-for-buffer"},
      {CannotReadBytesText, D::SystemError, "source-unread"},
      {FileChangedText, D::None, "file-changed"},
      {PastOriginalEndText, D::None, "past-original-end"},
      {CannotOpenArchiveText, D::SystemError, "cannot-open-original"},
      {TargetNotRegularText, D::None, "target-not-regular"},
      {TargetNotFollowedText, D::SystemError, "target-not-followed"},
      {CannotCreateBesideText, D::SystemError, "cannot-create-beside"},
      {CannotWriteText, D::SystemError, "cannot-write"},
      {CannotPutInPlaceText, D::SystemError, "cannot-put-in-place"},
      {TargetReplacedText, D::None, "target-replaced"},
  };
  static_assert(sizeof table / sizeof table[0] ==
                    static_cast<int>(PackFault::TargetReplaced) + 1,
                "a row for every PackFault");
  return table[static_cast<int>(fault)];
}

void ReportPackFault(RunEvents* events, const char* what, PackFault fault,
                     int error) {
  const FaultText& row = PackFaultText(fault);
  char words[1024];
  FormatFault(row, error != 0 ? platform::ErrorText(error) : nullptr, words,
              sizeof words);
  events->Failure(what, FaultEvent{row.kind, words, error});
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
