/*
 * Unpacks an archive into a directory tree. The archive is read first, the wanted names are turned
 * into one flag per entry, the target directory is made and opened as a root, and the flagged
 * entries are written through a job. An archive that cannot be read ends the run before the
 * directory is made. A name that takes nothing is reported and turns the result false, but the
 * other names are still unpacked.
 */
#include "pack/extract_tree.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/stored_name.h"
#include "common/texts.h"
#include "pack/pack_table.h"
#include "pack/extract_workers.h"
#include "pack/unpacked_entries.h"
#include "platform/save_root.h"
#include "platform/tree.h"

namespace {

// A failure's words and the system's reason for it.
std::string WithReason(const char* text) {
  // Fetched first, before another call can change the system's last error.
  const char* reason = platform::LastNativeErrorText();
  std::vector<char> line(std::strlen(text) + std::strlen(reason) + 8);
  std::snprintf(line.data(), line.size(), ReasonFormat, text, reason);
  return line.data();
}

struct SaveRootCloser {
  void operator()(platform::SaveRoot* root) const {
    platform::CloseSaveRoot(root);
  }
};
using SaveRootGuard = std::unique_ptr<platform::SaveRoot, SaveRootCloser>;

// Byte for byte, a backslash and a slash taken for one another where they
// separate levels.
bool SameStoredName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    // The second byte of a double-byte character may equal a backslash without being a separator,
    // so the pair must match exactly and is stepped over whole.
    if (platform::IsLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (x != y && !(IsNameSeparator(x) && IsNameSeparator(y))) {
      return false;
    }
  }
  return true;
}

// A NAME from the command line, in the forms entries are compared in.
struct WantedName {
  // Borrowed from the request's names, which must outlive this.
  const std::string* given;
  std::string stored;  // empty when it has no code page 932 form
  std::string native;  // comparable, empty when it has none
  bool found = false;
};

WantedName MakeWanted(const std::string& given) {
  WantedName wanted{&given, {}, {}};
  std::vector<char> stored(given.size() + 1);
  if (platform::NativeNameToStored(given.c_str(), stored.data(),
                                   stored.size()) == 0) {
    return wanted;
  }
  wanted.stored.assign(stored.data());
  // One stored byte can need three in UTF-8, as half-width katakana does; the last byte is for the
  // terminator.
  std::vector<char> native(3 * wanted.stored.size() + 1);
  if (platform::StoredNameToNative(stored.data(), native.data(),
                                   native.size())) {
    wanted.native = ComparableName(native.data());
  }
  return wanted;
}

// Either form may match, but only the native one reaches below a directory. The separator test
// keeps "data" from taking "database" while it takes what lies under "data".
bool Takes(const WantedName& wanted, const UnpackedEntry& entry) {
  if (!wanted.stored.empty() && SameStoredName(wanted.stored, entry.stored)) {
    return true;
  }
  if (wanted.native.empty() || entry.native.empty()) return false;
  const std::string name = ComparableName(entry.native);
  if (name == wanted.native) return true;
  // A directory: every entry below it.
  return name.size() > wanted.native.size() &&
         name.compare(0, wanted.native.size(), wanted.native) == 0 &&
         name[wanted.native.size()] == platform::NativeSeparator();
}

// Marks the entries the names take; all of them without names. Reports
// each name that takes none; false when there is one.
bool Select(const std::vector<std::string>& names,
            const std::vector<UnpackedEntry>& entries,
            std::vector<bool>* selected) {
  selected->assign(entries.size(), names.empty());
  bool allFound = true;
  for (const std::string& given : names) {
    WantedName wanted = MakeWanted(given);
    // No early exit: one name may take many entries, and several names may take the same one.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (Takes(wanted, entries[i])) {
        (*selected)[i] = true;
        wanted.found = true;
      }
    }
    if (!wanted.found) {
      ReportFailure(given.c_str(), NotInArchiveText);
      allFound = false;
    }
  }
  return allFound;
}

}  // namespace

bool ExtractTree(const ExtractRequest& request) {
  UnpackedArchive archive;
  if (!ReadUnpackedArchive(request.archive, request.dir, &archive)) {
    return false;
  }
  std::vector<bool> selected;
  bool done = Select(request.names, archive.entries, &selected);
  if (!platform::MakeNativeDirectoryTree(request.dir)) {
    ReportFailure(request.dir, WithReason(CannotMakeDirectoryText).c_str());
    return false;
  }
  int error = 0;
  const SaveRootGuard root(platform::OpenSaveRoot(request.dir, &error));
  if (root == nullptr) {
    ReportFailure(request.dir,
                  (std::string(DirectoryUnreadableText) + ": " +
                   platform::ErrorText(error))
                      .c_str());
    return false;
  }

  // The job only borrows the root, stream, entries and flags, so these locals must live until the
  // writers are finished.
  WriteJob job;
  job.dir = request.dir;
  job.root = root.get();
  job.archive = archive.stream.get();
  job.entries = &archive.entries;
  job.selected = &selected;
  job.jobs = request.jobs;
  job.verbose = request.verbose;
  job.progress = request.progress;
  // The write stands first so that it runs even when a name was not found.
  return WriteSelectedEntries(job) && done;
}
