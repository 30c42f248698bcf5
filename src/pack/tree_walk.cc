// SPDX-License-Identifier: MIT
#include "pack/tree_walk.h"

#include <cstring>

#include "common/texts.h"
#include "platform/directory_listing.h"
#include "platform/guards.h"
#include "platform/native_files.h"
#include "platform/native_names.h"
#include "platform/replace_target.h"
#include "platform/standard_streams.h"
#include "platform/streams.h"

namespace pack {

namespace {

struct TreeWalk {
  common::RunEvents* events;
  const char* root;
  const common::NameFilter* filter;
  OutsideLinks links;
  PackTable* table;
  std::size_t rootLength;
  char full[platform::NativePathLimit];  // root, separator, relative path
  // A stored name is never longer than the native path it came from.
  char stored[platform::NativePathLimit];
  char level[platform::NativePathLimit];
  platform::DirectoryItem item;
  bool refused;
  // The archive being written, when it already exists: never packed into
  // itself, under whatever name or link the walk meets it.
  bool targetKnown;
  platform::FileIdentity target;
};

// What a report calls the item at hand: its path below the root, as the
// entries' own paths are, or the root itself.
const char* ShownWalkPath(const TreeWalk* walk) {
  const std::size_t length = std::strlen(walk->full);
  return length > walk->rootLength ? walk->full + walk->rootLength + 1
                                   : walk->full;
}

// A backslash standing as a character of its own, not a trail byte.
bool HoldsBackslash(const char* level) {
  for (std::size_t i = 0; level[i] != 0; ++i) {
    if (platform::IsLeadByte(static_cast<unsigned char>(level[i])) &&
        level[i + 1] != 0) {
      ++i;
    } else if (level[i] == '\\') {
      return true;
    }
  }
  return false;
}

void AddFile(TreeWalk* walk, std::size_t fullLength, std::size_t storedLength,
             std::size_t directoryLength, PackFault fault) {
  PackTable* table = walk->table;
  // What the listing saw of the item spares a look-up of its whole path,
  // a second one for every file.
  platform::FileIdentity identity = walk->item.identity;
  if (walk->targetKnown &&
      (walk->item.identified || platform::IdentifyFile(walk->full, &identity)) &&
      platform::SameFile(identity, walk->target)) {
    walk->events->Note(ShownWalkPath(walk), common::TargetLeftOutText);
    return;
  }
  // A tree others may write must not hand out files beside it, such as
  // /etc/shadow to a packer run as root.
  if (walk->item.link && platform::LinkLeadsOutside(walk->root, walk->full)) {
    if (walk->links == OutsideLinks::Refuse) {
      ReportPackFault(walk->events, ShownWalkPath(walk),
                      PackFault::LinkLeadsOutside);
      walk->refused = true;
      return;
    }
    walk->events->Note(ShownWalkPath(walk), common::LinkLeadsOutsideText);
  }
  if (table->count == format::TableCapacity) {
    ReportPackFault(walk->events, ShownWalkPath(walk),
                    PackFault::TooManyEntries);
    walk->refused = true;
    return;
  }
  const std::size_t relativeStart = walk->rootLength + 1;
  const std::size_t nativeSize = fullLength - relativeStart + 1;
  if (table->count == 0) table->pathsUsed = 0;
  // Each path fits NativePathLimit, so only a table walked twice gets here.
  if (nativeSize > sizeof table->paths - table->pathsUsed) {
    ReportPackFault(walk->events, ShownWalkPath(walk),
                    PackFault::TooManyEntries);
    walk->refused = true;
    return;
  }
  PackEntry& entry = table->entries[table->count++];
  const std::size_t kept = storedLength < format::StoredNameRoom - 1
                               ? storedLength
                               : format::StoredNameRoom - 1;
  std::memcpy(entry.stored, walk->stored, kept);
  entry.stored[kept] = 0;
  entry.storedLength = static_cast<std::uint32_t>(kept);
  entry.directoryLength = static_cast<std::uint32_t>(directoryLength);
  char* native = table->paths + table->pathsUsed;
  std::memcpy(native, walk->full + relativeStart, nativeSize);
  table->pathsUsed += nativeSize;
  entry.native = native;
  entry.source = Source::File;
  entry.size = walk->item.size;
  if (fault == PackFault::None) {
    fault = PackFaultFor(format::CheckStoredName(walk->stored, storedLength,
                                                 platform::IsLeadByte));
  }
  entry.fault = fault;
}

// One directory level. The listing stays open while the levels below are
// walked; the paths grow and shrink in place in `walk`.
void WalkLevel(TreeWalk* walk, std::size_t fullLength, std::size_t storedLength,
               PackFault inherited) {
  walk->full[fullLength] = 0;
  int error = 0;
  const platform::ListingGuard listing(
      platform::OpenDirectoryListing(walk->full, &error));
  if (listing == nullptr) {
    ReportPackFault(walk->events, ShownWalkPath(walk),
                    PackFault::DirectoryUnreadable, error);
    walk->refused = true;
    return;
  }
  bool empty = true;
  while (platform::NextDirectoryItem(listing.get(), &walk->item)) {
    empty = false;
    const char* name = walk->item.name;
    // Another run's file on its way to being an archive.
    if (walk->item.kind == platform::ItemKind::File &&
        platform::IsPackTemporaryName(name)) {
      continue;
    }
    const std::size_t nameLength = std::strlen(name);
    const std::size_t childFull = fullLength + 1 + nameLength;
    walk->full[fullLength] = platform::NativeSeparator();
    if (childFull >= sizeof walk->full) {
      walk->full[fullLength + 1] = 0;
      ReportPackFault(walk->events, ShownWalkPath(walk),
                      PackFault::NativePathTooLong);
      walk->refused = true;
      continue;
    }
    std::memcpy(walk->full + fullLength + 1, name, nameLength + 1);
    if (walk->filter != nullptr &&
        walk->filter->ExcludesNative(walk->full + walk->rootLength + 1)) {
      walk->full[fullLength] = 0;
      continue;
    }

    PackFault fault = inherited;
    const std::size_t levelLength =
        platform::NativeNameToStored(name, walk->level, sizeof walk->level);
    if (levelLength == 0) {
      if (fault == PackFault::None) fault = PackFault::NoCodePageForm;
      walk->level[0] = 0;
    } else if (HoldsBackslash(walk->level) && fault == PackFault::None) {
      fault = PackFault::HoldsBackslash;
    }
    const std::size_t directoryLength = storedLength == 0 ? 0 : storedLength + 1;
    std::size_t childStored = directoryLength + levelLength;
    if (childStored >= sizeof walk->stored) {
      // Guards the buffer only: no stored name outgrows its native path.
      childStored = storedLength;
      fault = PackFault::NativePathTooLong;
    } else {
      if (storedLength != 0) walk->stored[storedLength] = '\\';
      std::memcpy(walk->stored + directoryLength, walk->level, levelLength);
    }
    walk->stored[childStored] = 0;

    switch (walk->item.kind) {
      case platform::ItemKind::File:
        AddFile(walk, childFull, childStored, directoryLength, fault);
        break;
      case platform::ItemKind::Directory:
        WalkLevel(walk, childFull, childStored, fault);
        break;
      case platform::ItemKind::Other:
        if (walk->item.error != 0) {
          ReportPackFault(walk->events, ShownWalkPath(walk),
                          PackFault::KindUnknown, walk->item.error);
        } else {
          ReportPackFault(walk->events, ShownWalkPath(walk),
                          PackFault::NotRegularFile);
        }
        walk->refused = true;
        break;
    }
    walk->full[fullLength] = 0;
    walk->stored[storedLength] = 0;
  }
  if (empty && fullLength > walk->rootLength) {
    walk->events->Note(ShownWalkPath(walk), common::EmptyDirectoryText);
  }
}

}  // namespace

bool WalkTree(const char* root, const char* target, PackTable* table,
              const common::NameFilter* filter, OutsideLinks links,
              common::RunEvents* events) {
  common::IgnoredEvents ignored;
  TreeWalk walk;
  walk.events = events != nullptr ? events : &ignored;
  walk.root = root;
  walk.filter = filter;
  walk.links = links;
  walk.table = table;
  walk.rootLength = std::strlen(root);
  walk.refused = false;
  walk.targetKnown = target == nullptr
                         ? platform::IdentifyStandardOutput(&walk.target)
                         : platform::IdentifyFile(target, &walk.target);
  if (walk.rootLength + 1 >= sizeof walk.full) {
    ReportPackFault(walk.events, root, PackFault::NativePathTooLong);
    return false;
  }
  std::memcpy(walk.full, root, walk.rootLength + 1);
  walk.stored[0] = 0;
  WalkLevel(&walk, walk.rootLength, 0, PackFault::None);
  return !walk.refused;
}

}  // namespace pack
