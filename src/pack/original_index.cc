#include "pack/original_index.h"

#include "archive/field_decoding.h"

namespace {

// The longest name the index reader takes: after an empty save path and
// its backslash, 125 bytes fill the path buffer.
constexpr std::uint32_t OriginalNameLimit = PathCapacity - 2;

// The index walk in one forward pass, counting where it stands.
struct Reader {
  platform::NativeFile* file;
  std::uint64_t position;
};

bool ReadInto(Reader* reader, unsigned char* bytes, int count) {
  const std::size_t got =
      platform::ReadNative(reader->file, bytes, static_cast<std::size_t>(count));
  reader->position += got;
  return got == static_cast<std::size_t>(count);
}

int ReadOne(Reader* reader) {
  unsigned char byte = 0;
  return ReadInto(reader, &byte, 1) ? byte : -1;
}

bool ReadField(Reader* reader, std::uint32_t* value) {
  unsigned char field[EntryFieldWidth];
  if (!ReadInto(reader, field, EntryFieldWidth)) return false;
  unsigned char reversed[EntryFieldWidth];
  for (int i = 0; i < EntryFieldWidth; ++i) {
    reversed[i] = field[EntryFieldWidth - 1 - i];
  }
  *value = DecodeFieldValue(reversed, EntryFieldWidth);
  return true;
}

// The reader's name rule: zero bytes before MinNameLength gathered bytes
// vanish; after that a zero byte, or the end of the file, ends the name.
OriginalRead GatherName(Reader* reader, PackEntry* entry) {
  std::uint32_t length = 0;
  for (;;) {
    const int byte = ReadOne(reader);
    if (byte <= 0) {
      if (length >= static_cast<std::uint32_t>(MinNameLength)) break;
      if (byte < 0) return OriginalRead::Broken;
      continue;
    }
    if (length == OriginalNameLimit) return OriginalRead::NameTooLong;
    entry->stored[length++] = static_cast<char>(byte);
  }
  entry->stored[length] = 0;
  entry->storedLength = length;
  return OriginalRead::Read;
}

OriginalRead WalkIndex(Reader* reader, PackTable* table) {
  if (!ReadInto(reader, table->header, HeaderLength)) {
    return OriginalRead::Broken;
  }
  std::uint64_t indexEnd = 0;
  for (int i = 0;; ++i) {
    if (i == TableCapacity) return OriginalRead::TooManyEntries;
    PackEntry* entry = &table->entries[i];
    std::uint32_t size = 0;
    if (!ReadInto(reader, entry->lead, i == 0 ? FirstLeadLength : LeadLength) ||
        !ReadField(reader, &entry->originalOffset) ||
        !ReadField(reader, &size)) {
      return OriginalRead::Broken;
    }
    entry->size = size;
    if (i == 0) indexEnd = entry->originalOffset;
    const OriginalRead name = GatherName(reader, entry);
    if (name != OriginalRead::Read) return name;
    entry->source = Source::Original;
    table->count = i + 1;
    if (reader->position == indexEnd) return OriginalRead::Read;
    if (reader->position > indexEnd) return OriginalRead::Broken;
  }
}

}  // namespace

OriginalRead ReadOriginalIndex(const char* nativePath, PackTable* table) {
  Reader reader{platform::OpenNativeForReading(nativePath), 0};
  if (reader.file == nullptr) return OriginalRead::NotOpened;
  const OriginalRead result = WalkIndex(&reader, table);
  platform::CloseNative(reader.file);
  return result;
}

const char* DescribeOriginalRead(OriginalRead result) {
  switch (result) {
    case OriginalRead::Read:
      return "read";
    case OriginalRead::NotOpened:
      return "cannot open the archive";
    case OriginalRead::Broken:
      return "not an archive of this format, or its index is damaged";
    case OriginalRead::TooManyEntries:
      return "holds more than 3000 entries";
    case OriginalRead::NameTooLong:
      return "holds a stored name longer than 125 bytes, which no save path takes";
  }
  return "cannot be read";
}
