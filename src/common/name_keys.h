// SPDX-License-Identifier: MIT
// The name keys of platform/name_key.h as strings, for arcpack's tables
// of names.
#pragma once

#include <string>
#include <vector>

#include "platform/name_key.h"

namespace common {

/// platform::NameKey of a native path below a directory; false when none
/// could be had.
inline bool NativeKeyOf(const std::string& native, std::string* key) {
  std::vector<char> room(platform::NameKeyRoom(native.size()));
  if (!platform::NameKey(native.c_str(), platform::NameForm::Native,
                         room.data(), room.size())) {
    return false;
  }
  key->assign(room.data());
  return true;
}

/// platform::StoredNameKey of a stored name; false when none could be had.
inline bool StoredKeyOf(const std::string& stored, std::string* key) {
  std::vector<char> room(platform::NameKeyRoom(stored.size()));
  if (!platform::StoredNameKey(stored.c_str(), room.data(), room.size())) {
    return false;
  }
  key->assign(room.data());
  return true;
}

}  // namespace common
