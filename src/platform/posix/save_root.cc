// Writing below a save root without writing through links, into pipes or
// devices, or outside it.
//
// The root is opened once, following links in its own path; every
// directory below it is reached from that descriptor with no symbolic link
// followed (openat2 with RESOLVE_NO_SYMLINKS where the kernel has it, else
// a walk of O_NOFOLLOW opens), and every file is made or removed by its
// name in its opened parent, so a link left below it, by an earlier run or
// another user, cannot send a write or a removal elsewhere. Every file is
// made new with O_EXCL: a name that exists is removed first, whatever it
// holds, so no existing file, pipe or device is ever opened for writing.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/failed_levels.h"
#include "platform/save_root.h"
#include "platform/streams.h"
#include "platform/posix/native_path.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/stream.h"

namespace platform {

// Room for a directory a root remembers; a longer one is not remembered,
// only asked for again.
constexpr std::size_t RememberedPathSize = posix::NativePathCapacity;

// Entries come grouped by directory: a root keeps the directory the last
// file was made in open, and remembers the last one whose levels it made.
struct SaveRoot {
  int descriptor = -1;
  // The root's own descriptor for a top level; -1 when none is kept.
  int parent = -1;
  char parentPath[RememberedPathSize] = {};
  char lastDirectory[RememberedPathSize] = {};
  bool haveLast = false;
  FailedLevels failed;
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

bool Remember(char* memory, const char* path, std::size_t length) {
  if (length >= RememberedPathSize) return false;
  std::memcpy(memory, path, length);
  memory[length] = 0;
  return true;
}

bool Remembers(const char* memory, const char* path, std::size_t length) {
  return std::strlen(memory) == length && std::memcmp(memory, path, length) == 0;
}

struct SaveDirectory {
  char native[posix::NativePathCapacity];  // the save path, as a native path
  bool mapped;
  SaveRoot* root;  // opened once the save path's own levels exist
  FailedLevels failed;  // levels asked for in the tool's own form
};

struct OutputFile {
  Stream* stream;
  int parent;  // the directory it was made in
  bool ownsParent;  // else the root keeps it
  SaveRoot* ownRoot;  // a root opened for this file alone, or nullptr
  char name[NAME_MAX + 1];
  int slot;  // in the signal's list, or -1
};

namespace {

// Writers on other threads ask too: the first to meet ENOSYS tells them all.
std::atomic<bool> haveOpenat2{true};

// Opens `relative` below `root` one level at a time, never following a
// link: a link met gives ELOOP, as openat2 would.
int WalkBeneath(int root, const char* relative, int flags, mode_t mode) {
  int current = root;
  const char* cursor = relative;
  for (;;) {
    while (*cursor == '/') ++cursor;
    const char* end = std::strchr(cursor, '/');
    const char* rest = end;
    if (rest != nullptr) {
      while (*rest == '/') ++rest;
    }
    const bool last = end == nullptr || *rest == 0;
    char level[NAME_MAX + 1];
    const std::size_t length =
        end == nullptr ? std::strlen(cursor) : static_cast<std::size_t>(end - cursor);
    if (length > NAME_MAX) {
      if (current != root) close(current);
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(level, cursor, length);
    level[length] = 0;
    // A trailing separator asks for a directory, as a plain open would.
    const int levelFlags =
        last ? flags | O_NOFOLLOW | (end != nullptr ? O_DIRECTORY : 0)
             : O_PATH | O_DIRECTORY | O_NOFOLLOW;
    int next = openat(current, length == 0 ? "." : level, levelFlags | O_CLOEXEC,
                      mode);
    const int error = errno;
    if (next < 0 && error == ENOTDIR) {
      // O_PATH opens a link itself; tell a link from a plain file.
      struct stat info;
      if (fstatat(current, level, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode)) {
        errno = ELOOP;
      } else {
        errno = error;
      }
    }
    const int kept = errno;
    if (current != root) close(current);
    errno = kept;
    if (next < 0 || last) return next;
    current = next;
    cursor = rest;
  }
}

// Opens `relative` below `root` without following any symbolic link;
// ELOOP when one lies in the way.
int OpenBeneath(int root, const char* relative, int flags, mode_t mode) {
  while (*relative == '/') ++relative;
  if (*relative == 0) relative = ".";
  if (haveOpenat2.load(std::memory_order_relaxed)) {
    open_how how = {};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long done = syscall(SYS_openat2, root, relative, &how, sizeof how);
    if (done >= 0 || errno != ENOSYS) return static_cast<int>(done);
    haveOpenat2.store(false, std::memory_order_relaxed);
  }
  return WalkBeneath(root, relative, flags, mode);
}

// The directory that holds `relative`'s last level, opened below the root
// (the root's own descriptor for a top level: see CloseParent), and that
// level's name. -1 with errno when it cannot be opened.
int OpenParent(int root, const char* relative, char* name, std::size_t capacity) {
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
  const auto parentLength = static_cast<std::size_t>(start - relative);
  if (parentLength == 0) return root;
  char* parent = static_cast<char*>(std::malloc(parentLength + 2));
  if (parent == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  std::memcpy(parent, relative, parentLength);
  parent[parentLength] = 0;
  const int descriptor = OpenBeneath(root, parent, O_PATH | O_DIRECTORY, 0);
  const int error = errno;
  std::free(parent);
  errno = error;
  return descriptor;
}

void CloseParent(int root, int parent) {
  if (parent != root) close(parent);
}

// OpenParent through the root's kept directory, which stays the root's;
// `owned` says when the caller must close what it gets.
int ParentOf(SaveRoot* root, const char* relative, char* name,
             std::size_t capacity, bool* owned) {
  *owned = false;
  const char* end = relative + std::strlen(relative);
  while (end > relative && end[-1] == '/') --end;
  const char* start = end;
  while (start > relative && start[-1] != '/') --start;
  const auto parentLength = static_cast<std::size_t>(start - relative);
  const auto length = static_cast<std::size_t>(end - start);
  if (root->parent >= 0 && length > 0 && length < capacity &&
      Remembers(root->parentPath, relative, parentLength)) {
    std::memcpy(name, start, length);
    name[length] = 0;
    return root->parent;
  }
  const int parent = OpenParent(root->descriptor, relative, name, capacity);
  if (parent < 0) return -1;
  if (root->parent >= 0) CloseParent(root->descriptor, root->parent);
  root->parent = -1;
  // Kept only where its path can be remembered.
  if (Remember(root->parentPath, relative, parentLength)) {
    root->parent = parent;
  } else {
    *owned = parent != root->descriptor;
  }
  return parent;
}

SaveFault FaultOf(int error) {
  return error == ELOOP ? SaveFault::LinkInPath : SaveFault::NotCreated;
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
  if (root->parent >= 0 && root->parent != root->descriptor) {
    close(root->parent);
  }
  close(root->descriptor);
  root->~SaveRoot();
  std::free(root);
}

SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error) {
  char name[NAME_MAX + 1];
  *error = 0;
  const int parent = OpenParent(root->descriptor, relative, name, sizeof name);
  if (parent < 0) {
    *error = errno;
    const SaveFault fault = FaultOf(*error);
    if (fault != SaveFault::LinkInPath) root->failed.Add(relative, *error);
    return fault;
  }
  SaveFault fault = SaveFault::None;
  if (mkdirat(parent, name, 0777) != 0) {
    *error = errno;
    struct stat info;
    if (*error == EEXIST &&
        fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(info.st_mode)) *error = 0;
      if (S_ISLNK(info.st_mode)) *error = ELOOP;
    }
    if (*error == ELOOP) {
      fault = SaveFault::LinkInPath;
    } else if (*error != 0) {
      if (*error == EEXIST) *error = ENOTDIR;  // a file holds the name
      fault = SaveFault::NotCreated;
      root->failed.Add(relative, *error);
    }
  }
  CloseParent(root->descriptor, parent);
  return fault;
}

SaveFault MakeParentsBelow(SaveRoot* root, const char* relative, int* error) {
  *error = 0;
  const char* end = std::strrchr(relative, '/');
  if (end == nullptr) return SaveFault::None;
  const auto length = static_cast<std::size_t>(end - relative);
  if (root->haveLast && Remembers(root->lastDirectory, relative, length)) {
    return SaveFault::None;
  }
  root->haveLast = false;
  char* path = static_cast<char*>(std::malloc(length + 1));
  if (path == nullptr) {
    *error = ENOMEM;
    return SaveFault::DirectoryNotMade;
  }
  std::memcpy(path, relative, length);
  path[length] = 0;
  SaveFault made = SaveFault::None;
  // One level at a time, each made below the one before it.
  for (std::size_t at = 1; at <= length && made == SaveFault::None; ++at) {
    if ((at != length && path[at] != '/') || path[at - 1] == '/') continue;
    const char kept = path[at];
    path[at] = 0;
    made = MakeDirectoryBelow(root, path, error);
    path[at] = kept;
  }
  if (made == SaveFault::None) {
    root->haveLast = Remember(root->lastDirectory, path, length);
  }
  std::free(path);
  return made == SaveFault::NotCreated ? SaveFault::DirectoryNotMade : made;
}

const char* UnmadeDirectoryAbove(SaveRoot* root, const char* relative,
                                 int* error, bool* first) {
  while (*relative == '/') ++relative;
  return root->failed.Above(relative, error, first);
}

namespace {
void FreeOutputFile(OutputFile* file);
}  // namespace

OutputFile* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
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
  const bool closed = CloseStream(file->stream);
  *error = closed ? 0 : errno;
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

void ResolveBeneathByWalk(bool walk) { haveOpenat2.store(!walk); }

void MakeSaveLevel(SaveDirectory* save, const char* level) {
  char native[NativePathCapacity];
  if (!MapToNativePath(level, native, sizeof native)) return;
  const char* below = save != nullptr && save->mapped
                          ? BelowSave(save->native, native)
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
                          ? BelowSave(save->native, native)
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
