// SPDX-License-Identifier: MIT
#include "pack/pack_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/texts.h"
#include "display/entry_problems.h"
#include "platform/memory.h"
#include "platform/streams.h"

namespace pack {

// The refusals' texts name these limits in words; a limit that changes
// must change its text.
static_assert(format::MinNameLength == 5, "NameTooShortText says 5 bytes");
static_assert(format::StoredNameLimit == 124, "NameTooLongText says 124 bytes");
// The capacity also sizes local arrays in pack_run.cc: with 8-byte pointers, one order array of
// 3000 takes 24000 bytes of stack, so raising it costs more than the table.
static_assert(format::TableCapacity == 3000,
              "PackTooManyEntriesText says 3000");
// This is 4294967295, the largest value a 32-bit offset can hold.
static_assert(format::ArchiveLimit == 0xFFFFFFFFu,
              "ArchiveTooLargeText says 4 GiB - 1");

// The block is used as a PackTable as it comes, with no constructor run on it. The result can be
// null, which Tables::Held checks before a job touches either table.
PackTable* ObtainPackTable() {
  return static_cast<PackTable*>(platform::ObtainLocalBlock(sizeof(PackTable)));
}

// Takes back only what ObtainPackTable gave: the memory comes from the platform's block call, so
// delete or free must not be used on it.
void ReleasePackTable(PackTable* table) { platform::ReleaseLocalBlock(table); }

// The fault's numeric value is the row's index, so None, being 0, gives the first row. The rows
// are static, so the returned reference stays valid after the call; OrderFiles uses this to take
// just the kind and supply a text of its own.
const common::FaultText& PackFaultText(PackFault fault) {
  using D = common::FaultDetail;
  // In PackFault's order.
  static const common::FaultText table[] = {
      {common::AcceptedText, D::None, "none"},
      // A stored name's refusals, in the words --test tells them in.
      display::StoredNameFaultText(format::NameFault::TooShort),
      display::StoredNameFaultText(format::NameFault::HoldsZero),
      display::StoredNameFaultText(format::NameFault::LeadsOutside),
      display::StoredNameFaultText(format::NameFault::TooLong),
      display::StoredNameFaultText(format::NameFault::DeviceName),
      display::StoredNameFaultText(format::NameFault::HoldsColon),
      {common::NoCodePageFormText, D::None, "no-code-page-form"},
      {common::HoldsBackslashText, D::None, "holds-backslash"},
      {common::NativePathTooLongText, D::None, "native-path-too-long"},
      {common::NotRegularFileText, D::None, "not-regular-file"},
      {common::DirectoryUnreadableText, D::SystemError, "directory-unreadable"},
      {common::SameStoredNameText, D::None, "same-stored-name"},
      {common::SameFileOnWindowsText, D::None, "same-file-on-windows"},
      {common::PackTooManyEntriesText, D::None, "too-many-entries"},
      {common::ArchiveTooLargeText, D::None, "archive-too-large"},
      {common::NotInOriginalText, D::None, "not-in-original"},
      {common::LinkOutsideRefusedText, D::None, "link-leads-outside"},
      {common::CannotTellKindText, D::SystemError, "kind-unknown"},
      {common::PastArchiveEndText, D::None, "past-archive-end"},
      {common::NoFileToPackText, D::None, "no-file"},
      {common::NoMemoryForTablesText, D::None, "no-memory-for-tables"},
      {common::NoMemoryForBufferText, D::None, "no-memory-for-buffer"},
      {common::CannotReadBytesText, D::SystemError, "source-unread"},
      {common::FileChangedText, D::None, "file-changed"},
      {common::PastOriginalEndText, D::None, "past-original-end"},
      {common::CannotOpenArchiveText, D::SystemError, "cannot-open-original"},
      {common::TargetNotRegularText, D::None, "target-not-regular"},
      {common::TargetNotFollowedText, D::SystemError, "target-not-followed"},
      {common::CannotCreateBesideText, D::SystemError, "cannot-create-beside"},
      {common::CannotWriteText, D::SystemError, "cannot-write"},
      {common::CannotPutInPlaceText, D::SystemError, "cannot-put-in-place"},
      {common::TargetReplacedText, D::None, "target-replaced"},
  };
  // With 33 rows, TargetReplaced must have the value 32 and stay the last fault. Only the number
  // of rows is checked here, not their order, so a new fault needs its row at the matching place.
  static_assert(sizeof table / sizeof table[0] ==
                    static_cast<int>(PackFault::TargetReplaced) + 1,
                "a row for every PackFault");
  return table[static_cast<int>(fault)];
}

void ReportPackFault(common::RunEvents* events, const char* what,
                     PackFault fault, int error) {
  const common::FaultText& row = PackFaultText(fault);
  // The event points into this local buffer, so the words last only until Failure returns; a
  // listener that keeps them must copy them.
  char words[1024];
  // An error of 0 means there is no system error to tell, and the formatter then gets null in
  // place of a system text.
  FormatFault(row, error != 0 ? platform::ErrorText(error) : nullptr, words,
              sizeof words);
  events->Failure(what, common::FaultEvent{row.kind, words, error});
}

// Translates by name rather than by casting, so the two enums may number their faults differently.
// There is no default case, which lets a compiler warn when a NameFault is added without a case
// here.
PackFault PackFaultFor(format::NameFault fault) {
  switch (fault) {
    case format::NameFault::None:
      return PackFault::None;
    case format::NameFault::TooShort:
      return PackFault::NameTooShort;
    case format::NameFault::HoldsZero:
      return PackFault::NameHoldsZero;
    case format::NameFault::LeadsOutside:
      return PackFault::NameLeadsOutside;
    case format::NameFault::TooLong:
      return PackFault::NameTooLong;
    case format::NameFault::DeviceName:
      return PackFault::DeviceName;
    case format::NameFault::HoldsColon:
      return PackFault::HoldsColon;
  }
  // Reached only by a value that no case names; without it such a value would run off the end of
  // the function, which is undefined behaviour.
  return PackFault::None;
}

}  // namespace pack
