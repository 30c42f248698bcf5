// SPDX-License-Identifier: MIT
// Raw bytes as an archive: the index reader must end by itself, and what it
// puts in the table must be what the layout and the name rule give when the
// same bytes are read straight from memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arcunpack/entry_table.h"
#include "arcunpack/index_reader.h"
#include "common/alert.h"
#include "sandbox.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* ArchiveName = "a.arc";
constexpr const char* SavePath = "out";

// When alert is set, slots may hold the entries read before the error, and they are not compared.
struct Expected {
  const char* alert = nullptr;  // nullptr: the index is complete
  struct Slot {
    std::uint32_t offset;
    std::uint32_t end;
    std::string path;
  };
  std::vector<Slot> slots;
};

// Least significant byte first on any host; the caller makes sure four bytes are there.
std::uint32_t Field(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
         std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

bool IsSeparator(int byte) { return byte == '\\' || byte == '/'; }

// The index walk over bytes in memory.
Expected Walk(const std::uint8_t* data, std::size_t size) {
  Expected result;
  const std::string prefix = std::string(SavePath) + "\\";
  std::size_t at = 3;
  if (at > size) {
    result.alert = common::BrokenArchiveText;
    return result;
  }
  std::uint32_t indexEnd = 0;
  for (int i = 0;; ++i) {
    // Tested before another entry is read, so an index that fills the table exactly has already
    // returned below.
    if (i == format::TableCapacity) {
      result.alert = common::TooManyEntriesText;
      return result;
    }
    // The first entry's fields start at 3 + 5 = 8, and its name at 16. Later entries have 4 bytes
    // between the end of a name and their fields.
    at += i == 0 ? 5 : 4;
    if (at + 8 > size) {
      result.alert = common::BrokenArchiveText;
      return result;
    }
    const std::uint32_t offset = Field(data + at);
    const std::uint32_t length = Field(data + at + 4);
    at += 8;
    // The first entry's data offset doubles as the end of the index.
    if (i == 0) indexEnd = offset;

    std::string name;
    bool outside = false;
    std::string component;
    for (;;) {
      const int byte = at < size ? data[at++] : -1;
      if (byte <= 0) {
        // A zero ends the name only once it is long enough; an earlier zero is dropped and the
        // name goes on. Running out of bytes is an error only while the name is too short.
        if (name.size() >= format::MinNameLength) break;
        if (byte < 0) {
          result.alert = common::BrokenArchiveText;
          return result;
        }
        continue;
      }
      name.push_back(static_cast<char>(byte));
      if (IsSeparator(byte)) {
        // Only a whole component equal to ".." counts, so "a..b" stays inside. Bytes are judged
        // singly, so a 5C that is a character's second byte separates too.
        outside = outside || component == "..";
        component.clear();
      } else {
        component.push_back(static_cast<char>(byte));
      }
    }
    // The last component has no separator after it and needs its own test.
    outside = outside || component == "..";
    // Passing the index end is an error, landing on it finishes the walk, and stopping short of it
    // means another entry follows.
    if (at > indexEnd) {
      result.alert = common::BrokenArchiveText;
      return result;
    }
    std::string path;
    // A name that leaves the save path keeps its slot, with an empty path, so later entries don't
    // move up.
    if (!outside) {
      path = prefix + name;
      if (path.size() > arcunpack::PathCapacity - 1) {
        result.alert = common::PathTooLongText;
        return result;
      }
    }
    // The sum wraps at 32 bits: offset 0x40 with length 0xFFFFFFF0 gives end 0x30.
    result.slots.push_back({offset, offset + length, path});
    if (at == indexEnd) return result;
  }
}

// Abort doesn't return, so the sandbox is left here rather than at the end of the target.
void Check(bool holds) {
  if (holds) return;
  sandbox::Leave();
  std::abort();
}

// Shared by all inputs, so each run prepares it anew and releases it.
arcunpack::EntryTable table;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  sandbox::Enter();
  sandbox::Clear();
  Check(sandbox::WriteFile(ArchiveName, data, size));
  sandbox::ResetPlatform("");

  Check(PrepareEntryTable(&table));
  const int count = ReadArchiveIndex(ArchiveName, SavePath, &table);
  const Expected expected = Walk(data, size);

  const std::vector<fake::Alert>& alerts = fake::Alerts();
  if (expected.alert != nullptr) {
    Check(count == 0);
    Check(alerts.size() == 1);
    Check(alerts[0].text == expected.alert);
    Check(alerts[0].caption == common::ArchiveErrorCaption);
  } else {
    Check(alerts.empty());
    Check(count == static_cast<int>(expected.slots.size()));
    // Goes over the full capacity, not just count, so that unused slots are proved to be zero.
    for (int i = 0; i < format::TableCapacity; ++i) {
      const arcunpack::ArchiveEntry& entry = table.entries[i];
      // The last byte must be 0 before the path is compared as a C string below.
      Check(entry.path[arcunpack::PathCapacity - 1] == 0);
      if (i < count) {
        const Expected::Slot& slot = expected.slots[static_cast<std::size_t>(i)];
        Check(entry.offset == slot.offset);
        Check(entry.end == slot.end);
        Check(slot.path == entry.path);
      } else {
        Check(entry.offset == 0 && entry.end == 0 && entry.path[0] == 0);
      }
    }
  }
  // Must come before the counts, which would otherwise include the table's own blocks.
  ReleaseEntryTable(&table);
  Check(fake::LocalBlocksHeld() == 0);
  Check(fake::GlobalBlocksHeld() == 0);

  bool found = false;
  const std::string after = ReadWholeFile(ArchiveName, &found);
  Check(found && after.size() == size &&
        (size == 0 || std::memcmp(after.data(), data, size) == 0));
  // Reading an index must create nothing: the archive is still the only name in the sandbox.
  Check(sandbox::List() == std::vector<std::string>{ArchiveName});
  sandbox::Leave();
  return 0;
}
