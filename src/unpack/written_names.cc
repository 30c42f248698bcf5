#include "unpack/written_names.h"

#include <new>

#include "platform/streams.h"
#include "platform/save_root.h"

namespace {

std::string Folded(const char* name) {
  std::string folded;
  for (const char* cursor = name; *cursor != 0; ++cursor) {
    const auto byte = static_cast<unsigned char>(*cursor);
    if (platform::IsLeadByte(byte) && cursor[1] != 0) {
      folded += *cursor++;
      folded += *cursor;  // a trail byte is no letter
    } else if (byte >= 'A' && byte <= 'Z') {
      folded += static_cast<char>(byte + ('a' - 'A'));
    } else {
      folded += *cursor;
    }
  }
  return folded;
}

}  // namespace

bool WrittenNames::NoteLandsOnEarlier(const char* name) {
  if (!platform::NamesIgnoreCase()) return false;
  try {
    const auto noted = byFolded_.emplace(Folded(name), name);
    if (noted.second || noted.first->second == name) return false;
    noted.first->second = name;
    return true;
  } catch (const std::bad_alloc&) {
    return false;  // unnoted, the file is still written
  }
}
