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
#include "platform/save_directory.h"
#include "platform/tree.h"
#include "platform/unpack_tree.h"

namespace {

// Bytes moved per CopyBytes call. The kernel copy never touches the
// buffer, so only a back end without one makes it resident.
constexpr std::size_t ChunkSize = 1 << 20;
// Entries up to this size are written from the buffer, which holds up to
// StretchSize bytes of the archive read at once.
constexpr std::uint32_t SmallEntry = 16 * 1024;
constexpr std::size_t StretchSize = 128 * 1024;

// The copy buffer, and the stretch of the archive it holds for small
// entries: they lie one after another, so one read serves many of them.
struct CopyBuffer {
  std::unique_ptr<unsigned char[]> bytes{new unsigned char[ChunkSize]};
  std::uint64_t start = 0;
  std::size_t length = 0;  // 0: it holds nothing of the archive
};

// A failure's words and the system's reason for it.
std::string WithReason(const char* text) {
  const char* reason = platform::LastNativeErrorText();
  std::vector<char> line(std::strlen(text) + std::strlen(reason) + 8);
  std::snprintf(line.data(), line.size(), ReasonFormat, text, reason);
  return line.data();
}

struct UnpackRootCloser {
  void operator()(platform::UnpackRoot* root) const {
    platform::CloseUnpackRoot(root);
  }
};
using UnpackRootGuard = std::unique_ptr<platform::UnpackRoot, UnpackRootCloser>;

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

// The one place an entry's directories and file are made below the root,
// by the save directory's link rules. nullptr, with `why` set, when no file
// was made. The archive itself is never made anew, or every entry after
// this one would be lost with it.
platform::Stream* CreateEntryOutput(platform::UnpackRoot* root,
                                    const UnpackedEntry& entry,
                                    platform::Stream* archive,
                                    std::string* why) {
  platform::SaveFault fault = platform::SaveFault::None;
  int error = 0;
  platform::Stream* output = platform::CreateUnpackedFile(
      root, entry.native.c_str(), archive, &fault, &error);
  if (output != nullptr) return output;
  switch (fault) {
    case platform::SaveFault::LinkInPath:
      *why = LinkInPathReason;
      break;
    case platform::SaveFault::IsArchive:
      *why = IsArchiveReason;
      break;
    case platform::SaveFault::None:
    case platform::SaveFault::NotCreated:
      *why = std::string(NotCreatedReason) + platform::ErrorText(error);
      break;
  }
  return nullptr;
}

// Writes a small entry from the stretch of the archive the buffer holds,
// reading the stretch that begins with the entry where it is not there.
bool CopySmallEntry(platform::Stream* archive, const UnpackedEntry& entry,
                    platform::Stream* output, CopyBuffer* buffer) {
  const std::size_t size = entry.size;
  if (size == 0) return true;
  const std::uint64_t end = std::uint64_t{entry.offset} + size;
  if (entry.offset < buffer->start ||
      end > buffer->start + buffer->length) {
    buffer->length = 0;
    if (!platform::SeekTo(archive, entry.offset)) return false;
    buffer->start = entry.offset;
    buffer->length =
        platform::ReadBytes(archive, buffer->bytes.get(), StretchSize);
    if (buffer->length < size) return false;  // the archive shrank
  }
  const unsigned char* bytes =
      buffer->bytes.get() + (entry.offset - buffer->start);
  return platform::WriteBytes(output, bytes, size) == size;
}

// Copies the entry's range into `output`; false when a write fell short.
// An entry of a few pages goes as a write from the buffer: the kernel's
// copy costs more than it saves there.
bool CopyEntry(platform::Stream* archive, const UnpackedEntry& entry,
               platform::Stream* output, CopyBuffer* buffer,
               ProgressBar* bar) {
  if (entry.size <= SmallEntry) {
    const bool copied = CopySmallEntry(archive, entry, output, buffer);
    bar->AddBytes(entry.size);
    return copied;
  }
  // A back end without the kernel's copy reads the chunks into the buffer.
  buffer->length = 0;
  std::uint64_t position = entry.offset;
  std::uint64_t left = entry.size;
  while (left > 0) {
    const std::size_t chunk =
        left < ChunkSize ? static_cast<std::size_t>(left) : ChunkSize;
    if (!platform::SeekTo(archive, position) ||
        platform::CopyBytes(archive, output, buffer->bytes.get(), chunk) !=
            chunk) {
      return false;
    }
    position += chunk;
    left -= chunk;
    bar->AddBytes(chunk);
  }
  // The buffer's leftovers are never looked at.
  platform::ForgetCopyBuffer(archive);
  return true;
}

// Writes one entry; false, with `why` set, when it was not written whole.
bool WriteEntry(const ExtractRequest& request, platform::UnpackRoot* root,
                platform::Stream* archive, const UnpackedEntry& entry,
                CopyBuffer* buffer, ProgressBar* bar, std::string* why) {
  platform::Stream* output = CreateEntryOutput(root, entry, archive, why);
  if (output == nullptr) return false;
  const bool copied = CopyEntry(archive, entry, output, buffer, bar);
  const bool closed = platform::CloseStream(output);
  if (copied && closed) return true;
  *why = WithReason(CannotWriteFileText);
  // A cut-off file would pass for the entry.
  platform::RemoveNativeFile(OutputPathOf(request.dir, entry).c_str());
  return false;
}

}  // namespace

bool ExtractTree(const ExtractRequest& request) {
  // Declared first, so that it outlives the archive's stream, which may be
  // owed bytes for it.
  CopyBuffer buffer;
  UnpackedArchive archive;
  if (!ReadUnpackedArchive(request.archive, request.dir, &archive)) {
    return false;
  }
  std::vector<bool> selected;
  bool done = Select(request.names, archive.entries, &selected);
  if (!platform::MakeNativeDirectories(request.dir, true)) {
    ReportFailure(request.dir, WithReason(CannotMakeDirectoryText).c_str());
    return false;
  }
  int error = 0;
  const UnpackRootGuard root(platform::OpenUnpackRoot(request.dir, &error));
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
    if (archive.entries[i].trouble == EntryTrouble::None) {
      totalBytes += archive.entries[i].size;
    }
  }
  ProgressBar bar(request.progress, totalBytes, totalEntries);
  std::string why;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    if (!selected[i]) continue;
    const UnpackedEntry& entry = archive.entries[i];
    bool written = false;
    if (entry.trouble != EntryTrouble::None) {
      why = DescribeEntryTrouble(entry.trouble);
    } else {
      written = WriteEntry(request, root.get(), archive.stream.get(), entry,
                           &buffer, &bar, &why);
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
