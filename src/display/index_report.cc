// SPDX-License-Identifier: MIT
#include "display/index_report.h"

#include <cstddef>
#include <cstdio>

#include "archive/stored_name.h"
#include "common/report.h"
#include "common/texts.h"
#include "display/walk_fault_text.h"
#include "platform/streams.h"

void ReportIndexRead(const char* archive, IndexRead result,
                        const WalkStop& stop) {
  char text[256];
  switch (result) {
    case IndexRead::Read:
      return;
    case IndexRead::NotOpened:
      ReportFailureWithReason(archive, CannotOpenArchiveText, stop.openError);
      return;
    case IndexRead::Broken:
      std::snprintf(text, sizeof text,
                    BrokenIndexFormat,
                    static_cast<unsigned long long>(stop.offset),
                    WalkFaultText(stop.fault));
      ReportFailure(archive, text);
      return;
    case IndexRead::TooManyEntries:
      std::snprintf(text, sizeof text, IndexTooManyFormat,
                    TableCapacity);
      ReportFailure(archive, text);
      return;
    case IndexRead::NameTooLong:
      std::snprintf(text, sizeof text,
                    IndexNameTooLongFormat,
                    ReadableNameLimit);
      ReportFailure(archive, text);
      return;
  }
}
