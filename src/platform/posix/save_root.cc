// SPDX-License-Identifier: MIT
// Writing below a save root without writing through links, into pipes or
// devices, or outside it.
//
// The root is opened once, following links in its own path; every
// directory below it is reached from that descriptor, or from a directory
// below it that the root keeps open from its last walk, with no symbolic
// link followed (openat2 with RESOLVE_NO_SYMLINKS where the process may use
// it, else a walk of O_NOFOLLOW opens; directories are made by the walk),
// and every file is made or removed by its name in its opened parent, so a
// link left below it, by an earlier run or another user, cannot send a
// write or a removal elsewhere. Every file is
// made new with O_EXCL: a name that exists is removed first, whatever it
// holds, so no existing file, pipe or device is ever opened for writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef HAVE_OPENAT2
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/failed_levels.h"
#include "platform/path_hash.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "platform/posix/made_levels.h"
#include "platform/posix/native_path.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/stream.h"

namespace platform {

// How many directories of the path last walked a root keeps open. Few, so
// that a tree thousands of levels deep does not use up the descriptors; a
// walk deeper than this lets go of every other level above.
constexpr int KeptLevels = 16;

// How many directories that files were made in a root keeps open, the
// least recently used going first: enough for a layout that deals its
// entries out over dozens of directories in turn, and few enough that
// eight writers' roots stay far below the usual 1024 descriptors. A low
// limit of open files halves what a root keeps, each time it is met.
constexpr int HeldParents = 64;

// One open directory of the path last walked: walked[0, end).
struct KeptLevel {
  std::size_t end;
  int descriptor;
};

// A directory a file was made in, by its path as the file gave it: the
// descriptor is the directory that was walked to without a link, whatever
// its name leads to since.
struct HeldParent {
  char* path;  // malloc'ed
  std::size_t length;
  std::uint32_t hash;  // of the path: most held ones differ in it
  int descriptor;  // the root's own for a top level
  unsigned long used;
};

// A root remembers the directories it made (names only: they spare the
// system a make, never a walk) and keeps open the directories its last
// files were made in, so that entries dealt out over many directories
// cost what grouped ones do. It keeps a few levels of the path it last
// walked too, so that the next path is walked only below what the two
// share: each level of a deep tree is opened once, not once for every
// level below it.
struct SaveRoot {
  int descriptor = -1;
  HeldParent held[HeldParents] = {};
  int heldCount = 0;
  int heldLimit = HeldParents;
  int heldLast = 0;  // where the last one found lies: most files follow it
  unsigned long clock = 0;
  posix::MadeLevels made;
  FailedLevels failed;
  // Its levels joined by single separators; malloc'ed, any length.
  char* walked = nullptr;
  std::size_t walkedLength = 0;
  KeptLevel kept[KeptLevels] = {};  // shallowest first
  int keptCount = 0;
};

// Made and given back with malloc and free: arcunpack uses no part of the
// C++ runtime library.
SaveRoot* NewRoot(int descriptor) {
  void* memory = std::malloc(sizeof(SaveRoot));
  if (memory == nullptr) return nullptr;
  auto* root = new (memory) SaveRoot;
  root->descriptor = descriptor;
  return root;
}

struct SaveDirectory {
  char native[posix::NativePathCapacity];  // the save path, as a native path
  // Its length where no separator follows another or ends it: a path that
  // begins with it, then a separator, is then below it. Else 0.
  std::size_t plainLength;
  bool mapped;
  SaveRoot* root;  // opened once the save path's own levels exist
  FailedLevels failed;  // levels asked for in the tool's own form
};

struct OutputFile {
  Stream* stream;
  int parent;  // the directory it was made in
  bool ownsParent;  // else the root holds it
  SaveRoot* ownRoot;  // a root opened for this file alone, or nullptr
  char name[NAME_MAX + 1];
  int slot;  // in the signal's list, or -1
};

namespace {

SaveFault FaultOf(int error) {
  return error == ELOOP ? SaveFault::LinkInPath : SaveFault::NotCreated;
}

// Whether openat2 resolves names here, asked once per process: writers
// on other threads ask too, so the answer is an atomic that only ever goes
// from unknown to known. Any refusal (ENOSYS on an old kernel, EPERM or
// ENOSYS from a seccomp filter, EINVAL for a flag it lacks) means the walk.
enum Resolver : int { Unknown, ByOpenat2, ByWalk };
std::atomic<int> resolver{Unknown};

// A directory opened only to resolve names from: O_PATH (Linux) needs no
// permission to read it.
#if defined(O_PATH)
constexpr int PlaceOnly = O_PATH;
#elif defined(O_SEARCH)
constexpr int PlaceOnly = O_SEARCH;
#else
constexpr int PlaceOnly = O_RDONLY;
#endif

#ifdef HAVE_OPENAT2
long Openat2(int directory, const char* relative, int flags) {
  open_how how = {};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  return syscall(SYS_openat2, directory, relative, &how, sizeof how);
}
#else
// A system without openat2: the probe fails, and every path is walked.
long Openat2(int, const char*, int) {
  errno = ENOSYS;
  return -1;
}
#endif

bool ResolvesByOpenat2(int directory) {
  int known = resolver.load(std::memory_order_acquire);
  if (known == Unknown) {
    const int error = errno;
    const long probe = Openat2(directory, ".", PlaceOnly | O_DIRECTORY);
    if (probe >= 0) close(static_cast<int>(probe));
    errno = error;
    int expected = Unknown;
    resolver.compare_exchange_strong(expected, probe >= 0 ? ByOpenat2 : ByWalk,
                                     std::memory_order_acq_rel);
    known = resolver.load(std::memory_order_acquire);
  }
  return known == ByOpenat2;
}

// Opens the directory `level` in `current`, never following a link: a
// link gives ELOOP, as openat2 would, and ".." is refused, as it could
// leave the root.
int OpenLevel(int current, const char* level) {
  if (std::strcmp(level, "..") == 0) {
    errno = EXDEV;
    return -1;
  }
  const int next =
      openat(current, level, PlaceOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (next < 0 && errno == ENOTDIR) {
    // O_PATH opens a link itself; tell a link from a plain file.
    struct stat info;
    if (fstatat(current, level, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      errno = ELOOP;
    } else {
      errno = ENOTDIR;
    }
  }
  return next;
}

// Makes the directory `level` in `current`: 0 when made or there already
// as a directory, else the error (ELOOP for a link, ENOTDIR for a file).
int MakeLevel(int current, const char* level) {
  if (mkdirat(current, level, 0777) == 0) return 0;
  int error = errno;
  struct stat info;
  if (error == EEXIST &&
      fstatat(current, level, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(info.st_mode)) error = 0;
    if (S_ISLNK(info.st_mode)) error = ELOOP;
  }
  if (error == EEXIST) error = ENOTDIR;  // a file holds the name
  return error;
}

void LetGoBelow(SaveRoot* root, std::size_t end) {
  while (root->keptCount > 0 && root->kept[root->keptCount - 1].end > end) {
    close(root->kept[--root->keptCount].descriptor);
  }
}

// Keeps the level that ends at `end`, the deepest now. When all are taken,
// every other one of the shallower half goes: the levels near the bottom,
// where the next path most likely parts from this one, stay.
void KeepLevel(SaveRoot* root, std::size_t end, int descriptor) {
  if (root->keptCount == KeptLevels) {
    int to = 0;
    for (int from = 0; from < KeptLevels; ++from) {
      if (from < KeptLevels / 2 && from % 2 == 1) {
        close(root->kept[from].descriptor);
      } else {
        root->kept[to++] = root->kept[from];
      }
    }
    root->keptCount = to;
  }
  root->kept[root->keptCount++] = KeptLevel{end, descriptor};
}

void LetGoAll(SaveRoot* root) {
  LetGoBelow(root, 0);
  std::free(root->walked);
  root->walked = nullptr;
  root->walkedLength = 0;
}

// Where the raw path's `levels`-th level ends, separators and all.
std::size_t RawEnd(const char* path, std::size_t length, std::size_t levels) {
  std::size_t at = 0;
  for (std::size_t level = 0; level < levels; ++level) {
    while (at < length && path[at] == '/') ++at;
    while (at < length && path[at] != '/') ++at;
  }
  return at;
}

// The directory `path[0, length)` below the root, opened without following
// a link (ELOOP when one lies in the way); with `make`, its missing levels
// are made on the way, and the first that cannot be is remembered in the
// root's failures and given in `fault`. The root keeps the descriptor: it
// is good until the next walk. -1 with errno when it cannot be had.
int WalkTo(SaveRoot* root, const char* path, std::size_t length, bool make,
           SaveFault* fault) {
  *fault = SaveFault::None;
  // The path with single separators, none at either end: as walked keeps it.
  char* want = static_cast<char*>(std::malloc(length + 1));
  if (want == nullptr) {
    errno = ENOMEM;
    *fault = SaveFault::NotCreated;
    return -1;
  }
  std::size_t wanted = 0;
  for (std::size_t at = 0; at < length; ++at) {
    if (path[at] != '/') {
      want[wanted++] = path[at];
    } else if (wanted > 0 && want[wanted - 1] != '/') {
      want[wanted++] = '/';
    }
  }
  if (wanted > 0 && want[wanted - 1] == '/') --wanted;
  want[wanted] = 0;
  if (wanted == 0) {  // the root itself: what is kept stays
    std::free(want);
    return root->descriptor;
  }

  // The deepest kept level that the two paths share.
  std::size_t same = 0;
  while (same < wanted && same < root->walkedLength &&
         want[same] == root->walked[same]) {
    ++same;
  }
  int base = root->descriptor;
  std::size_t from = 0;
  for (int k = root->keptCount - 1; k >= 0; --k) {
    const std::size_t end = root->kept[k].end;
    if (end <= same && (end == wanted || want[end] == '/')) {
      base = root->kept[k].descriptor;
      from = end;
      break;
    }
  }
  LetGoBelow(root, from);
  std::free(root->walked);
  root->walked = want;
  root->walkedLength = wanted;
  if (from == wanted) return base;
  if (from > 0) ++from;  // past the separator

  // With `make`, a path that is there already costs one call; else the
  // walk below finds the level to make, or the one that fails.
  if (wanted - from < PATH_MAX && ResolvesByOpenat2(root->descriptor)) {
    const long opened = Openat2(base, want + from, PlaceOnly | O_DIRECTORY);
    if (opened < 0 && !make) {
      const int error = errno;
      root->walkedLength = root->keptCount > 0
                               ? root->kept[root->keptCount - 1].end : 0;
      errno = error;
      *fault = FaultOf(error);
      return -1;
    }
    if (opened >= 0) {
      KeepLevel(root, wanted, static_cast<int>(opened));
      return static_cast<int>(opened);
    }
  }

  // One level at a time, each from the one above it.
  std::size_t levels = 0;
  for (std::size_t at = 0; at < from; ++at) levels += want[at] == '/';
  int current = base;
  bool below = false;  // below a level just made, where nothing is yet
  while (from < wanted) {
    const char* stop =
        static_cast<const char*>(std::memchr(want + from, '/', wanted - from));
    const std::size_t end =
        stop == nullptr ? wanted : static_cast<std::size_t>(stop - want);
    ++levels;
    char level[NAME_MAX + 1];
    int error = 0;
    if (end - from > NAME_MAX) {
      error = ENAMETOOLONG;
    } else {
      std::memcpy(level, want + from, end - from);
      level[end - from] = 0;
      if (below) error = MakeLevel(current, level);
    }
    int next = -1;
    if (error == 0) {
      next = OpenLevel(current, level);
      error = next < 0 ? errno : 0;
      if (next < 0 && error == ENOENT && make && !below) {
        below = true;
        error = MakeLevel(current, level);
        if (error == 0) {
          next = OpenLevel(current, level);
          error = next < 0 ? errno : 0;
        }
      }
    }
    if (next < 0) {
      // What was not reached is not walked.
      root->walkedLength = from == 0 ? 0 : from - 1;
      *fault = FaultOf(error);
      if (make && *fault != SaveFault::LinkInPath) {
        const std::size_t raw = RawEnd(path, length, levels);
        char* failed = static_cast<char*>(std::malloc(raw + 1));
        if (failed != nullptr) {
          std::memcpy(failed, path, raw);
          failed[raw] = 0;
          root->failed.Add(failed, error);
          std::free(failed);
        }
      }
      errno = error;
      return -1;
    }
    KeepLevel(root, end, next);
    current = next;
    from = end + 1;
  }
  return current;
}

// The last level of `relative` and the length of what lies above it;
// -1 with errno when it has no name or too long a one.
long SplitLast(const char* relative, char* name, std::size_t capacity) {
  const char* end = relative + std::strlen(relative);
  while (end > relative && end[-1] == '/') --end;
  const char* start = end;
  while (start > relative && start[-1] != '/') --start;
  const auto length = static_cast<std::size_t>(end - start);
  if (length == 0 || length >= capacity) {
    errno = length == 0 ? EISDIR : ENAMETOOLONG;
    return -1;
  }
  std::memcpy(name, start, length);
  name[length] = 0;
  return static_cast<long>(start - relative);
}

// The directory that holds `relative`'s last level, from the root's kept
// levels (the root's own descriptor for a top level), and that level's
// name: the root keeps it. -1 with errno when it cannot be opened.
int OpenParent(SaveRoot* root, const char* relative, char* name,
               std::size_t capacity) {
  const long above = SplitLast(relative, name, capacity);
  if (above < 0) return -1;
  SaveFault fault;
  return WalkTo(root, relative, static_cast<std::size_t>(above), false, &fault);
}

void CloseParent(int root, int parent) {
  if (parent != root) close(parent);
}

bool HoldsPath(const HeldParent& held, const char* path, std::size_t length) {
  return held.length == length && std::memcmp(held.path, path, length) == 0;
}

HeldParent* FindHeld(SaveRoot* root, const char* path, std::size_t length) {
  if (root->heldCount == 0) return nullptr;
  // Most files follow the one before into its directory; the others are
  // told apart by the hash before their bytes are compared.
  int found = root->heldLast < root->heldCount ? root->heldLast : 0;
  if (!HoldsPath(root->held[found], path, length)) {
    const std::uint32_t hash = PathHash(path, length);
    found = -1;
    for (int i = 0; i < root->heldCount && found < 0; ++i) {
      if (root->held[i].hash == hash && HoldsPath(root->held[i], path, length)) {
        found = i;
      }
    }
    if (found < 0) return nullptr;
  }
  HeldParent& held = root->held[found];
  held.used = ++root->clock;
  root->heldLast = found;
  return &held;
}

void LetGoHeld(SaveRoot* root) {
  for (int i = 0; i < root->heldCount; ++i) {
    CloseParent(root->descriptor, root->held[i].descriptor);
    std::free(root->held[i].path);
  }
  root->heldCount = 0;
}

// Holds `descriptor` as the directory of files at `path[0, length)`; the
// least recently used one goes when the root holds all it may. False when
// no memory is had for the path: the caller then owns the descriptor.
bool Hold(SaveRoot* root, const char* path, std::size_t length,
          int descriptor) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, path, length);
  copy[length] = 0;
  if (root->heldCount >= root->heldLimit) {
    int oldest = 0;
    for (int i = 1; i < root->heldCount; ++i) {
      if (root->held[i].used < root->held[oldest].used) oldest = i;
    }
    CloseParent(root->descriptor, root->held[oldest].descriptor);
    std::free(root->held[oldest].path);
    root->held[oldest] = root->held[--root->heldCount];
  }
  root->held[root->heldCount++] = HeldParent{
      copy, length, PathHash(path, length), descriptor, ++root->clock};
  return true;
}

// A link where the root walked before may be a neighbour's doing: what the
// root remembers and holds goes, and every directory is walked again. Only
// between files, as a descriptor held may be the last file's parent.
void ForgetAfterLink(SaveRoot* root) {
  LetGoHeld(root);
  LetGoAll(root);
  root->made.Clear();
}

// `path[0, length)` with single separators, none at either end, into
// `out` (NativePathCapacity bytes); false when it does not fit.
bool Plain(const char* path, std::size_t length, char* out,
           std::size_t* plainLength) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (path[i] == '/' && (at == 0 || out[at - 1] == '/')) continue;
    if (at + 1 >= posix::NativePathCapacity) return false;
    out[at++] = path[i];
  }
  if (at > 0 && out[at - 1] == '/') --at;
  out[at] = 0;
  *plainLength = at;
  return true;
}

// The directory a file at `relative` is made in, through the root's kept
// directory, which stays the root's; `owned` says when the caller must
// close what it gets. A name that ends in a separator names a directory,
// never a file: it is refused as open(2) refuses it, not made at the name
// before the separator.
int ParentOf(SaveRoot* root, const char* relative, char* name,
             std::size_t capacity, bool* owned) {
  *owned = false;
  const std::size_t total = std::strlen(relative);
  if (total > 0 && relative[total - 1] == '/') {
    errno = EISDIR;
    return -1;
  }
  const long above = SplitLast(relative, name, capacity);
  if (above < 0) return -1;
  const auto parentLength = static_cast<std::size_t>(above);
  if (HeldParent* held = FindHeld(root, relative, parentLength)) {
    return held->descriptor;
  }
  SaveFault fault;
  const int walked = WalkTo(root, relative, parentLength, false, &fault);
  if (walked < 0) {
    if (fault == SaveFault::LinkInPath) {
      const int error = errno;
      ForgetAfterLink(root);
      errno = error;
    }
    return -1;
  }
  // Its own descriptor, as the next walk may let go of the one walked: the
  // deepest kept level is taken over rather than copied, so that a low
  // limit of open files leaves room for the file.
  int parent = walked;
  if (walked != root->descriptor) {
    if (root->keptCount > 0 &&
        root->kept[root->keptCount - 1].descriptor == walked) {
      --root->keptCount;
      root->walkedLength =
          root->keptCount > 0 ? root->kept[root->keptCount - 1].end : 0;
    } else {
      parent = fcntl(walked, F_DUPFD_CLOEXEC, 0);
    }
  }
  if (parent < 0) return -1;
  if (!Hold(root, relative, parentLength, parent)) {
    *owned = parent != root->descriptor;
  }
  return parent;
}

int TakeSlot(const OutputFile& file, int descriptor) {
  return posix::NoteOutputInFlight(file.parent, file.name, descriptor);
}

// Before the file's descriptor is closed: the handler never looks at a
// descriptor that may be another file's by then.
void GiveSlot(int* slot) { posix::ForgetOutputInFlight(slot); }

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How many times a name that keeps coming back is removed before giving up.
constexpr int ReplaceTries = 4;

// A new regular file at `name`, made with O_EXCL; -1 with errno (EEXIST
// when the name is taken).
int MakeNew(int parent, const char* name) {
  return openat(parent, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
}

// The name exists below `parent`: the archive and a directory are refused;
// anything else (a file, a link, a FIFO, a device, a socket) is removed from
// `parent` and made anew with O_EXCL. An existing file is never opened:
// a neighbour can put a hard link to a file outside at the name and take
// its own name away again while it is open, so no check on an opened file
// shows that it is ours, and a FIFO or a device must not be opened at all.
int Replace(int parent, const char* name, Stream* keep, SaveFault* fault) {
  struct stat kept = {};
  const bool keeping =
      keep != nullptr && fstat(posix::DescriptorOf(keep), &kept) == 0;
  for (int attempt = 0; attempt < ReplaceTries; ++attempt) {
    struct stat info;
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        *fault = SaveFault::NotCreated;
        return -1;
      }
    } else if (keeping && SameInode(info, kept)) {
      *fault = SaveFault::IsArchive;
      return -1;
    } else if (S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      *fault = SaveFault::NotCreated;
      return -1;
    } else if (unlinkat(parent, name, 0) != 0 && errno != ENOENT) {
      *fault = SaveFault::NotCreated;
      return -1;
    }
    const int made = MakeNew(parent, name);
    if (made >= 0 || errno != EEXIST) {
      if (made < 0) *fault = SaveFault::NotCreated;
      return made;
    }
  }
  errno = EEXIST;
  *fault = SaveFault::NotCreated;
  return -1;
}

// Where `native` lies below the save directory `save`: the rest after the
// save path's levels, separators doubled or not; nullptr when not below.
const char* BelowSave(const char* save, const char* native) {
  if ((save[0] == '/') != (native[0] == '/')) return nullptr;
  const char* s = save;
  const char* p = native;
  for (;;) {
    while (*s == '/') ++s;
    while (*p == '/') ++p;
    if (*s == 0) break;
    while (*s != 0 && *s != '/') {
      if (*p != *s) return nullptr;
      ++s;
      ++p;
    }
    if (*p != '/' && *p != 0) return nullptr;
  }
  return *p != 0 ? p : nullptr;
}

// The save path's length where no separator follows another or ends it,
// else 0.
std::size_t PlainLength(const char* save) {
  const std::size_t length = std::strlen(save);
  if (length == 0 || save[length - 1] == '/') return 0;
  return std::strstr(save, "//") == nullptr ? length : 0;
}

// BelowSave, without a walk of the save path's levels for every file or
// level where both paths keep their separators single.
const char* BelowSaveDirectory(const SaveDirectory* save, const char* native) {
  const std::size_t length = save->plainLength;
  if (length == 0) return BelowSave(save->native, native);
  if (std::strncmp(native, save->native, length) != 0 ||
      native[length] != '/') {
    // Levels are then compared as they stand: the save path's own levels
    // and every path beside it are told apart without a walk.
    return std::strstr(native, "//") == nullptr
               ? nullptr
               : BelowSave(save->native, native);
  }
  const char* below = native + length;
  while (*below == '/') ++below;
  return *below != 0 ? below : nullptr;
}

SaveRoot* RootOf(SaveDirectory* save, int* error) {
  if (save->root == nullptr) {
    if (!save->mapped) {
      *error = ENAMETOOLONG;
      return nullptr;
    }
    save->root = OpenSaveRoot(save->native[0] == 0 ? "." : save->native, error);
  }
  return save->root;
}

// No save directory: the path's own directory is the root.
OutputFile* CreateBesideItself(const char* native, Stream* archive,
                               SaveReport* failure) {
  const char* slash = std::strrchr(native, '/');
  char directory[posix::NativePathCapacity];
  if (slash == nullptr) {
    std::strcpy(directory, ".");
  } else if (slash == native) {
    std::strcpy(directory, "/");
  } else {
    std::memcpy(directory, native, static_cast<std::size_t>(slash - native));
    directory[slash - native] = 0;
  }
  SaveRoot* root = OpenSaveRoot(directory, &failure->error);
  if (root == nullptr) {
    failure->fault = SaveFault::NotCreated;
    return nullptr;
  }
  OutputFile* file =
      CreateFileBelow(root, slash == nullptr ? native : slash + 1, archive,
                      Existing::Replace, failure);
  if (file == nullptr) {
    CloseSaveRoot(root);
  } else {
    file->ownRoot = root;
  }
  return file;
}

}  // namespace

SaveRoot* OpenSaveRoot(const char* nativePath, int* error) {
  const int descriptor =
      open(nativePath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    *error = errno;
    return nullptr;
  }
  SaveRoot* root = NewRoot(descriptor);
  if (root == nullptr) {
    close(descriptor);
    *error = ENOMEM;
  }
  return root;
}

SaveRoot* ShareSaveRoot(SaveRoot* root, int* error) {
  const int descriptor = fcntl(root->descriptor, F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) {
    *error = errno;
    return nullptr;
  }
  SaveRoot* shared = NewRoot(descriptor);
  if (shared == nullptr) {
    close(descriptor);
    *error = ENOMEM;
  }
  return shared;
}

void CloseSaveRoot(SaveRoot* root) {
  if (root == nullptr) return;
  LetGoHeld(root);
  LetGoAll(root);
  close(root->descriptor);
  root->~SaveRoot();
  std::free(root);
}

namespace {

// Under a low limit of open files, what a root keeps open for the next
// path is what leaves no room for this one: it goes, the root holds half as
// many directories from then on, and the call is tried again. False when
// nothing was kept.
bool LetGoForRoom(SaveRoot* root, int error) {
  if (error != EMFILE && error != ENFILE) return false;
  const bool held = root->keptCount > 0 || root->heldCount > 0;
  LetGoHeld(root);
  LetGoAll(root);
  if (root->heldLimit > 1) root->heldLimit /= 2;
  return held;
}

}  // namespace

SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error) {
  char name[NAME_MAX + 1];
  *error = 0;
  char plain[posix::NativePathCapacity];
  std::size_t plainLength = 0;
  const bool named = Plain(relative, std::strlen(relative), plain, &plainLength);
  if (named && root->made.Has(plain, plainLength)) return SaveFault::None;
  int parent = OpenParent(root, relative, name, sizeof name);
  if (parent < 0 && LetGoForRoom(root, errno)) {
    parent = OpenParent(root, relative, name, sizeof name);
  }
  if (parent < 0) {
    *error = errno;
    const SaveFault fault = FaultOf(*error);
    if (fault != SaveFault::LinkInPath) root->failed.Add(relative, *error);
    if (fault == SaveFault::LinkInPath) ForgetAfterLink(root);
    return fault;
  }
  *error = MakeLevel(parent, name);
  if (*error == 0) {
    if (named) root->made.Add(plain, plainLength);
    return SaveFault::None;
  }
  if (*error == ELOOP) {
    ForgetAfterLink(root);
    return SaveFault::LinkInPath;
  }
  root->failed.Add(relative, *error);
  return SaveFault::NotCreated;
}

SaveFault MakeParentsBelow(SaveRoot* root, const char* relative, int* error) {
  *error = 0;
  const char* end = std::strrchr(relative, '/');
  if (end == nullptr) return SaveFault::None;
  const auto length = static_cast<std::size_t>(end - relative);
  char plain[posix::NativePathCapacity];
  std::size_t plainLength = 0;
  const bool named = Plain(relative, length, plain, &plainLength);
  if (named && root->made.Has(plain, plainLength)) return SaveFault::None;
  SaveFault made = SaveFault::None;
  int walked = WalkTo(root, relative, length, true, &made);
  if (walked < 0 && LetGoForRoom(root, errno)) {
    walked = WalkTo(root, relative, length, true, &made);
  }
  if (walked < 0) {
    *error = errno;
    if (made == SaveFault::LinkInPath) ForgetAfterLink(root);
    return made == SaveFault::NotCreated ? SaveFault::DirectoryNotMade : made;
  }
  if (named) root->made.Add(plain, plainLength);
  return SaveFault::None;
}

const char* UnmadeDirectoryAbove(SaveRoot* root, const char* relative,
                                 int* error, bool* first) {
  while (*relative == '/') ++relative;
  return root->failed.Above(relative, error, first);
}

namespace {
void FreeOutputFile(OutputFile* file);
}  // namespace

namespace {

OutputFile* CreateFileOnce(SaveRoot* root, const char* relative, Stream* keep,
                           Existing existing, SaveReport* failure) {
  SaveFault* fault = &failure->fault;
  int* error = &failure->error;
  posix::IgnoreFileSizeSignal();
  *fault = SaveFault::None;
  *error = 0;
  auto* file = static_cast<OutputFile*>(std::malloc(sizeof(OutputFile)));
  if (file == nullptr) {
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
    return nullptr;
  }
  file->ownRoot = nullptr;
  file->stream = nullptr;
  file->slot = -1;
  file->parent = ParentOf(root, relative, file->name, sizeof file->name,
                          &file->ownsParent);
  int descriptor = -1;
  // From the create to the slot no signal is taken: one that came between
  // would leave a file the handler does not know of.
  posix::Creating creating;
  if (file->parent < 0) {
    *fault = FaultOf(errno);
  } else {
    posix::BeginCreating(&creating);
    descriptor = MakeNew(file->parent, file->name);
    if (descriptor < 0 && errno == EEXIST && existing == Existing::Keep) {
      *fault = SaveFault::Exists;
    } else if (descriptor < 0 && errno == EEXIST) {
      descriptor = Replace(file->parent, file->name, keep, fault);
    } else if (descriptor < 0) {
      *fault = FaultOf(errno);
    }
    const int made = errno;
    if (descriptor >= 0) file->slot = TakeSlot(*file, descriptor);
    posix::EndCreating(&creating);
    errno = made;
  }
  if (descriptor < 0) {
    *error = errno;
    if (*fault == SaveFault::None) *fault = SaveFault::NotCreated;
    if ((*error == ENOENT || *error == ENOTDIR) &&
        root->failed.HasAbove(relative)) {
      *fault = SaveFault::DirectoryNotMade;
    }
    const int kept = *error;
    FreeOutputFile(file);
    *error = kept;
    return nullptr;
  }
  file->stream = posix::WrapDescriptor(descriptor, true);
  if (file->stream == nullptr) {
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
    DiscardOutputFile(file);  // what was made goes again
    return nullptr;
  }
  return file;
}

}  // namespace

OutputFile* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                            Existing existing, SaveReport* failure) {
  OutputFile* file = CreateFileOnce(root, relative, keep, existing, failure);
  if (file == nullptr && LetGoForRoom(root, failure->error)) {
    file = CreateFileOnce(root, relative, keep, existing, failure);
  }
  return file;
}

Stream* OutputStream(OutputFile* file) { return file->stream; }

namespace {

void FreeOutputFile(OutputFile* file) {
  GiveSlot(&file->slot);
  if (file->ownsParent) close(file->parent);
  CloseSaveRoot(file->ownRoot);
  std::free(file);
}

}  // namespace

bool CloseOutputStream(OutputFile* file, int* error) {
  GiveSlot(&file->slot);
  *error = 0;
  const bool closed = CloseStream(file->stream, error);
  file->stream = nullptr;
  return closed;
}

void KeepOutputFile(OutputFile* file) {
  GiveSlot(&file->slot);
  if (file->stream != nullptr) CloseStream(file->stream);
  FreeOutputFile(file);
}

// The name goes only while it still holds the file written. Once closed
// (its close failed), the file is known by its name alone.
void DiscardOutputFile(OutputFile* file) {
  struct stat open;
  bool known = false;
  if (file->stream != nullptr) {
    known = fstat(posix::DescriptorOf(file->stream), &open) == 0;
    GiveSlot(&file->slot);
    CloseStream(file->stream);
    file->stream = nullptr;
  }
  struct stat named;
  if (fstatat(file->parent, file->name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(named.st_mode) &&
      (!known || (named.st_dev == open.st_dev && named.st_ino == open.st_ino))) {
    unlinkat(file->parent, file->name, 0);
  }
  FreeOutputFile(file);
}

SaveDirectory* OpenSaveDirectory(const char* savePath) {
  void* memory = std::malloc(sizeof(SaveDirectory));
  if (memory == nullptr) return nullptr;
  auto* save = new (memory) SaveDirectory;
  save->mapped =
      posix::MapToNativePath(savePath, save->native, sizeof save->native);
  save->plainLength = save->mapped ? PlainLength(save->native) : 0;
  save->root = nullptr;
  return save;
}

void CloseSaveDirectory(SaveDirectory* save) {
  if (save == nullptr) return;
  CloseSaveRoot(save->root);
  save->~SaveDirectory();
  std::free(save);
}

namespace posix {

void ResolveBeneathByWalk(bool walk) {
  resolver.store(walk ? ByWalk : Unknown, std::memory_order_release);
}

void MakeSaveLevel(SaveDirectory* save, const char* level) {
  char native[NativePathCapacity];
  if (!MapToNativePath(level, native, sizeof native)) return;
  const char* below = save != nullptr && save->mapped
                          ? BelowSaveDirectory(save, native)
                          : nullptr;
  // The save path's own levels may be links: they are the user's choice.
  if (below == nullptr) {
    // Once the root is open, the save path and all above it are there:
    // asking again for each new directory would cost a call a level.
    if (save != nullptr && save->root != nullptr) return;
    if (mkdir(native, 0777) == 0 || save == nullptr) return;
    int error = errno;
    struct stat info;
    if (error == EEXIST) {
      error = stat(native, &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    if (error != 0) save->failed.Add(level, error);
    return;
  }
  int error = 0;
  SaveRoot* root = RootOf(save, &error);
  if (root == nullptr) {
    save->failed.Add(level, error);
  } else if (MakeDirectoryBelow(root, below, &error) == SaveFault::NotCreated) {
    save->failed.Add(level, error);
  }
}

}  // namespace posix

OutputFile* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                             Stream* archive, SaveReport* failure) {
  SaveFault* fault = &failure->fault;
  int* error = &failure->error;
  *fault = SaveFault::None;
  *error = 0;
  char native[posix::NativePathCapacity];
  if (!posix::MapToNativePath(outputPath, native, sizeof native)) {
    *fault = SaveFault::NotCreated;
    *error = ENAMETOOLONG;
    return nullptr;
  }
  const char* below = save != nullptr && save->mapped
                          ? BelowSaveDirectory(save, native)
                          : nullptr;
  OutputFile* file = nullptr;
  if (below == nullptr) {
    file = CreateBesideItself(native, archive, failure);
  } else if (SaveRoot* root = RootOf(save, error)) {
    file = CreateFileBelow(root, below, archive, Existing::Replace, failure);
  } else {
    *fault = SaveFault::NotCreated;
  }
  if (file == nullptr && save != nullptr &&
      (*fault == SaveFault::DirectoryNotMade ||
       ((*error == ENOENT || *error == ENOTDIR) &&
        save->failed.HasAbove(outputPath)))) {
    *fault = SaveFault::DirectoryNotMade;
  }
  return file;
}

const char* UnmadeOutputDirectory(SaveDirectory* save, const char* outputPath,
                                  int* error, bool* first) {
  if (save == nullptr) return nullptr;
  return save->failed.Above(outputPath, error, first);
}

}  // namespace platform
