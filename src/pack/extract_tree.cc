#include "pack/extract_tree.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/stored_name.h"
#include "common/texts.h"
#include "pack/pack_table.h"
#include "pack/progress_bar.h"
#include "pack/unpacked_entries.h"
#include "platform/save_root.h"
#include "platform/tree.h"
#include "unpack/entry_writer.h"
#include "unpack/written_names.h"

namespace {

// The copy buffer: large entries pass through it in 1 MiB steps where the
// kernel cannot move them, small ones are written from the stretch of the
// archive it holds.
constexpr std::size_t CopyBufferBytes = 1 << 20;

// A failure's words and the system's reason for it.
std::string WithReason(const char* text) {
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
  std::vector<char> native(3 * wanted.stored.size() + 1);
  if (platform::StoredNameToNative(stored.data(), native.data(),
                                   native.size())) {
    wanted.native = ComparableName(native.data());
  }
  return wanted;
}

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

// What the writing of entries keeps from one to the next.
struct Writer {
  Writer(platform::SaveRoot* r, platform::Stream* a) : root(r), archive(a) {}
  platform::SaveRoot* root;
  platform::Stream* archive;
  std::unique_ptr<unsigned char[]> buffer{new unsigned char[CopyBufferBytes]};
  Stretch stretch;
  WrittenNames written;
};

void AddToBar(void* bar, std::uint64_t bytes) {
  static_cast<ProgressBar*>(bar)->AddBytes(bytes);
}

// The reason in words, its detail after it where it takes one.
std::string Reason(EntryFault fault, const char* detail) {
  std::string reason = EntryFaultText(fault);
  if (reason.size() >= 2 && reason.back() == ' ') reason += detail;
  return reason;
}

// The reason an entry's file was not made; before the first entry below a
// directory that could not be made, that directory's own line.
std::string ReasonNotMade(platform::SaveRoot* root, const UnpackedEntry& entry,
                          EntryReport report) {
  if (report.fault != EntryFault::DirectoryNotMade) {
    return Reason(report.fault, platform::ErrorText(report.error));
  }
  int error = 0;
  bool first = false;
  const char* level = platform::UnmadeDirectoryAbove(root, entry.native.c_str(),
                                                     &error, &first);
  if (level == nullptr) {
    return Reason(EntryFault::NotCreated, platform::ErrorText(report.error));
  }
  if (first) {
    std::string text = CannotMakeDirectoryText;
    text += ": ";
    text += platform::ErrorText(error);
    ReportFailure(level, text.c_str());
  }
  return Reason(report.fault, ShownNative(level).c_str());
}

// Writes one entry through the engine; false, with `why` set, when it was
// not written whole (its file is then gone).
bool WriteEntry(Writer* writer, const UnpackedEntry& entry, ProgressBar* bar,
                std::string* why) {
  int error = 0;
  platform::SaveFault fault =
      platform::MakeParentsBelow(writer->root, entry.native.c_str(), &error);
  platform::OutputFile* file = nullptr;
  if (fault == platform::SaveFault::None) {
    // The archive itself is never made anew, or every entry after this one
    // would be lost with it.
    file = platform::CreateFileBelow(writer->root, entry.native.c_str(),
                                     writer->archive, &fault, &error);
  }
  if (file == nullptr) {
    *why = ReasonNotMade(writer->root, entry,
                         EntryReport{FaultOfSave(fault), error});
    return false;
  }
  if (writer->written.NoteLandsOnEarlier(entry.native.c_str())) {
    ReportStoredFailure(entry.stored.c_str(), CaseTwinText);
  }
  ByteCounter counter{AddToBar, bar};
  const EntryReport report = FillEntryFile(
      file, EntrySource{writer->archive, entry.offset, entry.size},
      CopyRoom{writer->buffer.get(), CopyBufferBytes, &writer->stretch},
      CutFile::Remove, &counter);
  if (report.fault == EntryFault::None) return true;
  *why = Reason(report.fault, platform::ErrorText(report.error));
  return false;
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

  std::uint64_t totalBytes = 0;
  int totalEntries = 0;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    if (!selected[i]) continue;
    ++totalEntries;
    if (archive.entries[i].fault == EntryFault::None) {
      totalBytes += archive.entries[i].size;
    }
  }
  ProgressBar bar(request.progress, totalBytes, totalEntries);
  Writer writer(root.get(), archive.stream.get());
  std::string why;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    if (!selected[i]) continue;
    const UnpackedEntry& entry = archive.entries[i];
    bool written = false;
    if (entry.fault != EntryFault::None) {
      why = EntryFaultText(entry.fault);
    } else {
      written = WriteEntry(&writer, entry, &bar, &why);
    }
    bar.AddEntry();
    if (written && !request.verbose) continue;
    bar.Hide();
    if (!written) {
      ReportStoredFailure(entry.stored.c_str(), why.c_str());
      done = false;
      continue;
    }
    platform::WriteOutputText(
        (ShownNative(OutputPathOf(request.dir, entry)) + "\n").c_str());
  }
  return done;
}
