// SPDX-License-Identifier: MIT
#include "arcpack/archive_read.h"

#include "common/report.h"
#include "common/texts.h"
#include "display/index_report.h"
#include "platform/native_files.h"

namespace {

// --list and --test name a directory, a pipe or a device as such, not as a
// file that does not open. The path is looked at only for these words: the
// file read is the one opened.
void ReportNotOpened(const char* path, const ReadArchive& archive) {
  int error = 0;
  switch (platform::NativeFileKind(path, &error)) {
    case platform::PathKind::Missing:
      ReportFailureWithReason(path, CannotOpenArchiveText, error);
      return;
    case platform::PathKind::Directory:
      ReportFailure(path, IsDirectoryText);
      return;
    case platform::PathKind::Other:
      ReportFailure(path, ArchiveNotRegularText);
      return;
    case platform::PathKind::Regular:
      break;
  }
  ReportIndexRead(path, IndexRead::NotOpened, archive.stop);
}

}  // namespace

bool OpenArchiveFor(const char* path, ArchiveUse use, ReadArchive* archive) {
  const bool listing = use != ArchiveUse::Unpack;
  if (!OpenArchive(path, archive)) {
    if (listing) {
      ReportNotOpened(path, *archive);
    } else {
      ReportIndexRead(path, IndexRead::NotOpened, archive->stop);
    }
    return false;
  }
  // The entries' ranges are checked against the length, which a device or
  // a pipe does not have.
  if (archive->kind != platform::FileKind::Regular) {
    ReportFailure(path, listing && archive->kind == platform::FileKind::Directory
                            ? IsDirectoryText
                            : ArchiveNotRegularText);
    return false;
  }
  return true;
}

bool IndexReadFor(const char* path, ArchiveUse use,
                  const ReadArchive& archive) {
  const IndexRead read =
      use == ArchiveUse::List ? ReadWithReadableNames(archive) : archive.read;
  if (read == IndexRead::Read) return true;
  ReportIndexRead(path, read, archive.stop);
  return false;
}
