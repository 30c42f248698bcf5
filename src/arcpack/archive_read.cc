// SPDX-License-Identifier: MIT
#include "arcpack/archive_read.h"

#include "common/report.h"
#include "common/texts.h"
#include "display/index_report.h"
#include "platform/native_files.h"

namespace arcpack {

namespace {

// --list and --test name a directory, a pipe or a device as such, not as a
// file that does not open. The path is looked at only for these words: the
// file read is the one opened.
void ReportNotOpened(const char* path, const reader::ReadArchive& archive) {
  int error = 0;
  switch (platform::NativeFileKind(path, &error)) {
    case platform::PathKind::Missing:
      common::ReportFailureWithReason(path, common::CannotOpenArchiveText,
                                      error);
      return;
    case platform::PathKind::Directory:
      common::ReportFailure(path, common::IsDirectoryText);
      return;
    case platform::PathKind::Other:
      common::ReportFailure(path, common::ArchiveNotRegularText);
      return;
    case platform::PathKind::Regular:
      break;
  }
  display::ReportIndexRead(path, reader::IndexRead::NotOpened, archive.stop);
}

}  // namespace

bool OpenArchiveFor(const char* path, ArchiveUse use,
                    reader::ReadArchive* archive) {
  const bool listing = use != ArchiveUse::Unpack;
  if (!OpenArchive(path, archive)) {
    if (listing) {
      ReportNotOpened(path, *archive);
    } else {
      display::ReportIndexRead(path, reader::IndexRead::NotOpened,
                               archive->stop);
    }
    return false;
  }
  // The entries' ranges are checked against the length, which a device or
  // a pipe does not have.
  if (archive->kind != platform::FileKind::Regular) {
    common::ReportFailure(
        path, listing && archive->kind == platform::FileKind::Directory
                  ? common::IsDirectoryText
                  : common::ArchiveNotRegularText);
    return false;
  }
  return true;
}

bool IndexReadFor(const char* path, ArchiveUse use,
                  const reader::ReadArchive& archive) {
  const reader::IndexRead read =
      use == ArchiveUse::List ? ReadWithReadableNames(archive) : archive.read;
  if (read == reader::IndexRead::Read) return true;
  display::ReportIndexRead(path, read, archive.stop);
  return false;
}

}  // namespace arcpack
