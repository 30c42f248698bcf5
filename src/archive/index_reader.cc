#include "archive/index_reader.h"

#include <cstring>

#include "archive/field_decoding.h"
#include "archive/stored_name.h"
#include "common/alert.h"
#include "platform/platform.h"

namespace {

// Bytes of the archive header, which the reader passes over, and the lead
// bytes before entry 0's fields and before every later entry's.
constexpr int HeaderLength = 3;
constexpr int FirstLeadLength = 5;
constexpr int LeadLength = 4;
constexpr int EntryFieldWidth = 4;

enum class Walk { Complete, Broken, TooManyEntries, PathTooLong };

// Consumes `count` bytes; false when the file ends first.
bool Skip(platform::Stream* archive, int count) {
  for (int i = 0; i < count; ++i) {
    if (platform::ReadByte(archive) < 0) return false;
  }
  return true;
}

struct StoredName {
  char text[PathCapacity];  // the first bytes gathered, zero-terminated
  std::uint64_t length;     // all bytes gathered, also those not kept
  bool leadsOutside;        // holds a ".." component
};

bool IsSeparator(int byte) { return byte == '\\' || byte == '/'; }

// The name rule: zero bytes before MinNameLength gathered bytes are dropped;
// after that a zero byte, or the end of the file, ends the name. False when
// the file ends first, or when the name would take more than `room` bytes:
// it would then end past the index end, so the walk is broken anyway, and a
// file that never ends (a device of zeros) must not keep the walk going.
// The ".." test looks at single bytes on purpose: a 0x5C or 0x2F after a
// lead byte still counts as a separator, as it would on a system of another
// code page.
bool GatherName(platform::Stream* archive, std::uint64_t room,
                StoredName* name) {
  name->length = 0;
  name->leadsOutside = false;
  std::uint64_t componentLength = 0;
  bool componentAllDots = true;
  for (std::uint64_t taken = 1;; ++taken) {
    const int byte = platform::ReadByte(archive);
    if (byte >= 0 && taken > room) return false;
    if (byte <= 0) {
      if (name->length >= MinNameLength) break;
      if (byte < 0) return false;
      continue;
    }
    if (name->length < PathCapacity - 1) {
      name->text[name->length] = static_cast<char>(byte);
    }
    ++name->length;
    if (IsSeparator(byte)) {
      if (componentLength == 2 && componentAllDots) name->leadsOutside = true;
      componentLength = 0;
      componentAllDots = true;
    } else {
      ++componentLength;
      componentAllDots = componentAllDots && byte == '.';
    }
  }
  if (componentLength == 2 && componentAllDots) name->leadsOutside = true;
  const std::uint64_t kept =
      name->length < PathCapacity - 1 ? name->length : PathCapacity - 1;
  name->text[kept] = 0;
  return true;
}

Walk WalkIndex(platform::Stream* archive, const char* savePath,
               EntryTable* table, int* count) {
  if (!Skip(archive, HeaderLength)) return Walk::Broken;
  const std::uint64_t prefixLength = std::strlen(savePath) + 1;
  std::uint64_t indexEnd = 0;
  for (int i = 0;; ++i) {
    if (i == TableCapacity) return Walk::TooManyEntries;
    if (!Skip(archive, i == 0 ? FirstLeadLength : LeadLength)) {
      return Walk::Broken;
    }
    const std::uint64_t fieldStart = platform::CurrentPosition(archive);
    const std::uint32_t offset = ReadIndexField(archive, EntryFieldWidth);
    const std::uint32_t size = ReadIndexField(archive, EntryFieldWidth);
    if (platform::CurrentPosition(archive) != fieldStart + 2 * EntryFieldWidth) {
      return Walk::Broken;
    }
    if (i == 0) indexEnd = offset;
    const std::uint64_t nameStart = fieldStart + 2 * EntryFieldWidth;
    StoredName name;
    if (!GatherName(archive, indexEnd > nameStart ? indexEnd - nameStart : 0,
                    &name)) {
      return Walk::Broken;
    }
    // A name not kept whole cannot fit a path: the walk fails below.
    if (!name.leadsOutside && name.length < PathCapacity &&
        platform::PathsResolveByWindowsRules()) {
      name.leadsOutside =
          LeadsOutsideByWindowsRules(savePath, name.text, platform::IsLeadByte);
    }
    const std::uint64_t position = platform::CurrentPosition(archive);
    if (position > indexEnd) return Walk::Broken;

    ArchiveEntry& entry = table->entries[i];
    if (!name.leadsOutside) {
      if (prefixLength + name.length > PathCapacity - 1) {
        return Walk::PathTooLong;
      }
      std::memcpy(entry.path, savePath,
                  static_cast<std::size_t>(prefixLength - 1));
      entry.path[prefixLength - 1] = '\\';
      std::memcpy(entry.path + prefixLength, name.text,
                  static_cast<std::size_t>(name.length + 1));
    } else {
      // After the empty path's zero, so the run can name what it skipped.
      std::memcpy(entry.path + 1, name.text, PathCapacity - 2);
    }
    entry.offset = offset;
    entry.end = offset + size;  // wraps modulo 2^32, as stored
    *count = i + 1;
    if (position == indexEnd) return Walk::Complete;
  }
}

}  // namespace

bool FileExists(const char* path) {
  platform::Stream* stream = platform::OpenTextForReading(path);
  if (stream == nullptr) return false;
  platform::CloseStream(stream);
  return true;
}

int ReadArchiveIndex(const char* archivePath, const char* savePath,
                     EntryTable* table) {
  if (!FileExists(archivePath)) {
    ShowAlert(FileNotFoundText, ArchiveErrorCaption);
    return 0;
  }
  platform::Stream* archive = platform::OpenBytesForReading(archivePath);
  if (archive == nullptr) return 0;
  int count = 0;
  const Walk walk = WalkIndex(archive, savePath, table, &count);
  platform::CloseStream(archive);
  switch (walk) {
    case Walk::Complete:
      return count;
    case Walk::Broken:
      ShowAlert(BrokenArchiveText, ArchiveErrorCaption);
      break;
    case Walk::TooManyEntries:
      ShowAlert(TooManyEntriesText, ArchiveErrorCaption);
      break;
    case Walk::PathTooLong:
      ShowAlert(PathTooLongText, ArchiveErrorCaption);
      break;
  }
  return 0;
}
