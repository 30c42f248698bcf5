// SPDX-License-Identifier: MIT
#include "display/index_report.h"

#include <cstddef>
#include <cstdio>

#include "archive/stored_name.h"
#include "common/report.h"
#include "common/texts.h"
#include "display/walk_fault_text.h"
#include "platform/streams.h"

namespace display {

// Read writes nothing. NotOpened passes on the system's error from `stop`, while the other results
// are first worded into a local buffer, which snprintf cuts rather than overruns.
void ReportIndexRead(const char* archive, reader::IndexRead result,
                     const reader::WalkStop& stop) {
  char text[256];
  switch (result) {
    case reader::IndexRead::Read:
      return;
    case reader::IndexRead::NotOpened:
      common::ReportFailureWithReason(archive, common::CannotOpenArchiveText,
                                      stop.openError);
      return;
    case reader::IndexRead::Broken:
      // The return value can be ignored because Broken and TooManyEntries are the two states for
      // which IndexStopText fills the buffer. Any other state would leave `text` uninitialized for
      // the report.
      IndexStopText(format::WalkState::Broken, stop.offset, stop.fault, text,
                    sizeof text);
      common::ReportFailure(archive, text);
      return;
    case reader::IndexRead::TooManyEntries:
      IndexStopText(format::WalkState::TooManyEntries, stop.offset, stop.fault,
                    text, sizeof text);
      common::ReportFailure(archive, text);
      return;
    case reader::IndexRead::NameTooLong:
      std::snprintf(text, sizeof text, common::IndexNameTooLongFormat,
                    format::ReadableNameLimit);
      common::ReportFailure(archive, text);
      return;
  }
}

}  // namespace display
