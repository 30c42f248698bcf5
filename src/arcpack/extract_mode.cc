// SPDX-License-Identifier: MIT
#include "arcpack/extract_mode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "archive/entry_rule.h"
#include "arcpack/archive_read.h"
#include "arcpack/json_printer.h"
#include "arcpack/terminal_printer.h"
#include "common/fault_text.h"
#include "display/shown_name.h"
#include "common/report.h"
#include "common/texts.h"
#include "pack/pack_table.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/save_path.h"
#include "platform/save_root.h"
#include "platform/standard_streams.h"
#include "unpack/selected_entries.h"
#include "unpack/unpacked_entries.h"

namespace arcpack {

namespace {

// Bytes read at a time for --to-stdout, where the kernel does not move them.
constexpr std::size_t OutputBufferBytes = 128 * 1024;

// A failure's words and the system's reason for it.
std::string WithReason(const char* text, int error) {
  const char* reason = platform::ErrorText(error);
  // The 8 spare bytes hold what ReasonFormat puts around the two strings and the ending zero.
  // snprintf is held to the same size, so a longer format would be cut short, not run over.
  std::vector<char> line(std::strlen(text) + std::strlen(reason) + 8);
  std::snprintf(line.data(), line.size(), common::ReasonFormat, text, reason);
  return line.data();
}

// Has the guard close the root on each way out of ExtractTree. unique_ptr calls no deleter for
// null, so a failed open closes nothing.
struct SaveRootCloser {
  void operator()(platform::SaveRoot* root) const {
    platform::CloseSaveRoot(root);
  }
};
using SaveRootGuard = std::unique_ptr<platform::SaveRoot, SaveRootCloser>;

// Marks the entries the filter takes. Tells each NAME that takes none;
// false when there is one.
bool SelectEntries(common::NameFilter* filter,
                   const std::vector<unpack::UnpackedEntry>& entries,
                   std::vector<bool>* selected, common::RunEvents* events) {
  // One flag per entry, at the entry's own index. ExtractToOutput, the strip loop and the write
  // job rely on both vectors keeping the same length and order.
  selected->assign(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    (*selected)[i] = unpack::TakesStoredName(filter, entries[i].stored.c_str());
  }
  // Asked only after the loop: until the last stored name has been matched, a NAME may still take
  // one.
  const std::vector<std::string> unused = filter->Unused();
  for (const std::string& name : unused) {
    events->Failure(
        name.c_str(),
        common::FaultEvent{"not-in-archive", common::NotInArchiveText, 0});
  }
  return unused.empty();
}

// --to-stdout: the selected entries' bytes one after another, in archive
// order. Names do not matter here; a range the archive does not hold is
// told and its entry left out.
bool ExtractToOutput(const unpack::UnpackedArchive& archive,
                     const std::vector<bool>& selected,
                     common::RunTotals* totals) {
  int error = 0;
  const platform::StreamGuard output(platform::OpenStandardOutputBytes(&error));
  // The nothrow form gives null when memory runs out, which becomes a failure line below instead
  // of an exception.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                              unsigned char[OutputBufferBytes]);
  if (output == nullptr) {
    platform::RecordOutputFailure(error);
    return false;
  }
  if (buffer == nullptr) {
    common::ReportFailure(nullptr, common::NoMemoryForBufferText);
    return false;
  }
  bool all = true;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    if (!selected[i]) continue;
    const unpack::UnpackedEntry& entry = archive.entries[i];
    // Checked before a byte is moved, so an entry with a bad range adds nothing to the output. It
    // makes the result false, but the entries after it are still written.
    const unpack::EntryFault range = RangeFault(entry, archive.length);
    if (range != unpack::EntryFault::None) {
      display::ReportStoredFailure(entry.stored.c_str(),
                                   EntryFaultText(range).text);
      all = false;
      continue;
    }
    const platform::Moved moved =
        platform::MoveBytes(archive.stream.get(), {entry.offset, entry.size},
                            output.get(), {buffer.get(), OutputBufferBytes, 1});
    // A failed write ends the run, since the entries left would go to the same output. A failed
    // read costs only its own entry, and the loop goes on.
    if (moved.writeError != 0) {
      platform::RecordOutputFailure(moved.writeError);
      return false;
    }
    // An early end has two causes: with a read error the system's reason is told, without one the
    // archive ran out before entry.size bytes were moved.
    if (moved.ended && moved.readError != 0) {
      char words[512];
      display::ReportStoredFailure(
          entry.stored.c_str(),
          FormatFault(EntryFaultText(unpack::EntryFault::ArchiveUnreadable),
                      platform::ErrorText(moved.readError), words,
                      sizeof words));
      all = false;
    } else if (moved.ended) {
      display::ReportStoredFailure(
          entry.stored.c_str(),
          EntryFaultText(unpack::EntryFault::ArchiveShort).text);
      all = false;
    } else if (totals != nullptr) {
      // Reached only by an entry moved whole, so a partly written one adds neither to the count
      // nor to the bytes.
      ++totals->entries;
      totals->bytes += entry.size;
    }
  }
  return all;
}

}  // namespace

bool ExtractTree(const ExtractRequest& request) {
  // Both printers are built, but only the one `events` points to is told of the run. They live on
  // this stack frame, so they outlast the write job that borrows the pointer.
  TerminalPrinter terminal(RunShown::Extract, request.verbose, request.progress);
  JsonPrinter json(request.quiet);
  common::RunEvents* events =
      request.json ? static_cast<common::RunEvents*>(&json) : &terminal;
  // Refused before the archive is opened: no entry of it could go there.
  if (request.destination != Destination::StandardOutput &&
      format::SavePathIsBareDrive(request.dir,
                                  platform::PathsResolveByWindowsRules())) {
    events->Failure(request.dir,
                    common::FaultEvent{"drive-without-directory",
                                       common::DriveWithoutDirectoryText, 0});
    return false;
  }
  reader::ReadArchive read;
  unpack::UnpackedArchive archive;
  if (!ReadArchiveFor(request.archive, ArchiveUse::Unpack, &read,
                      &archive.entries)) {
    return false;
  }
  // -O names no directory; the names' rules are read as for the current one.
  UnpackEntries(&read, request.dir != nullptr ? request.dir : ".", &archive);
  std::vector<bool> selected;
  // A NAME that takes nothing does not stop the run: the entries that were taken are still
  // written, and `done` only turns the final result false.
  bool done = SelectEntries(request.filter, archive.entries, &selected, events);
  for (std::size_t i = 0; i < selected.size(); ++i) {
    // Levels are dropped after the filter has matched, so NAMEs are held against the stored names
    // with their leading levels. With stripLevels 1, "docs/a.txt" lands as "a.txt", while a plain
    // "a.txt" has no level left and is deselected. That is no failure: `done` stays as it was.
    if (selected[i] && request.stripLevels > 0) {
      selected[i] = StripLeadingLevels(&archive.entries[i], request.stripLevels,
                                       &archive.natives);
    }
  }
  if (request.destination == Destination::StandardOutput) {
    // main prints the --totals line only when this is set. Setting it before the writing shows the
    // totals of a run that fails partway, while the earlier returns show none.
    if (request.totals != nullptr) request.totals->counted = true;
    // The call stands before `done` because && would otherwise skip the writing when some NAME
    // took nothing.
    return ExtractToOutput(archive, selected, request.totals) && done;
  }
  int error = 0;
  // Made only once the archive's index has been read, so an unreadable archive leaves no new
  // directory behind.
  if (!platform::MakeNativeDirectoryTree(request.dir, &error)) {
    // The event's text points into WithReason's temporary string, which lives only until this
    // statement ends. A receiver that needs the words later has to copy them.
    events->Failure(
        request.dir,
        common::FaultEvent{
            "cannot-make-directory",
            WithReason(common::CannotMakeDirectoryText, error).c_str(), error});
    return false;
  }
  const SaveRootGuard root(platform::OpenSaveRoot(request.dir, &error));
  if (root == nullptr) {
    char words[1024];
    events->Failure(
        request.dir,
        common::FaultEvent{"directory-unreadable",
                           common::FormatFault(
                               {common::DirectoryUnreadableText,
                                common::FaultDetail::SystemError, nullptr},
                               platform::ErrorText(error), words, sizeof words),
                           error});
    return false;
  }

  // The job borrows pointers to locals of this function: the root, the archive's stream, the
  // entries and the flags. They must stay in place and unchanged until WriteSelectedEntries
  // returns.
  unpack::WriteJob job;
  job.events = events;
  job.dir = request.dir;
  job.root = root.get();
  job.archive = archive.stream.get();
  job.entries = &archive.entries;
  job.selected = &selected;
  job.jobs = request.jobs;
  job.oldFiles = request.oldFiles;
  job.totals = request.totals;
  if (request.totals != nullptr) request.totals->counted = true;
  return WriteSelectedEntries(job) && done;
}

}  // namespace arcpack
