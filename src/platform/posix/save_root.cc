// Writing below a save directory without writing through links.
//
// The directory is opened once, following links in its own path; every
// file and directory below it is reached from that descriptor with no
// symbolic link followed (openat2 with RESOLVE_NO_SYMLINKS where the kernel
// has it, else a walk of O_NOFOLLOW opens), so a link left below it, by an
// earlier run or another user, cannot send a write elsewhere. A new file is
// made with O_EXCL first: only a name that exists costs the checks.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/streams.h"
#include "platform/tree.h"
#include "platform/save_directory.h"
#include "platform/posix/native_path.h"
#include "platform/posix/stream.h"

namespace platform {

struct SaveRoot {
  int descriptor;
};

struct SaveDirectory {
  char native[posix::NativePathCapacity];  // the save path, as a native path
  bool mapped;
  SaveRoot* root;  // opened once the save path's own levels exist
};

namespace {

bool haveOpenat2 = true;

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
  if (haveOpenat2) {
    open_how how = {};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long done = syscall(SYS_openat2, root, relative, &how, sizeof how);
    if (done >= 0 || errno != ENOSYS) return static_cast<int>(done);
    haveOpenat2 = false;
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

SaveFault FaultOf(int error) {
  return error == ELOOP ? SaveFault::LinkInPath : SaveFault::NotCreated;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name exists below `parent`: replace a link or a file with other
// names, cut a file of its own, refuse the archive.
int ReplaceOrCut(int parent, const char* name, Stream* keep, SaveFault* fault) {
  struct stat kept = {};
  const bool keeping =
      keep != nullptr && fstat(posix::StreamDescriptor(keep), &kept) == 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat info;
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      *fault = SaveFault::NotCreated;
      return -1;
    }
    if (keeping && SameFile(info, kept)) {
      *fault = SaveFault::IsArchive;
      return -1;
    }
    if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1)) {
      if (unlinkat(parent, name, 0) != 0 && errno != ENOENT) {
        *fault = SaveFault::NotCreated;
        return -1;
      }
      const int made = openat(parent, name,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
      if (made >= 0 || errno != EEXIST) {
        if (made < 0) *fault = SaveFault::NotCreated;
        return made;
      }
      continue;  // made again meanwhile: look once more
    }
    if (!S_ISREG(info.st_mode)) {
      // A directory refuses; a device or a pipe takes the bytes, as before.
      const int other =
          openat(parent, name, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
      if (other < 0) *fault = FaultOf(errno);
      return other;
    }
    // Opened uncut, and cut only once the open file is known to be that
    // one file with no other name: no window for a link to slip in.
    const int file = openat(parent, name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
      *fault = FaultOf(errno);
      return -1;
    }
    struct stat opened;
    if (fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_nlink == 1 && SameFile(opened, info) &&
        !(keeping && SameFile(opened, kept))) {
      if (ftruncate(file, 0) == 0) return file;
      const int error = errno;
      close(file);
      errno = error;
      *fault = SaveFault::NotCreated;
      return -1;
    }
    close(file);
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
Stream* CreateBesideItself(const char* native, Stream* archive, SaveFault* fault,
                           int* error) {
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
  SaveRoot* root = OpenSaveRoot(directory, error);
  if (root == nullptr) {
    *fault = SaveFault::NotCreated;
    return nullptr;
  }
  Stream* file = CreateFileBelow(root, slash == nullptr ? native : slash + 1,
                                 archive, fault, error);
  CloseSaveRoot(root);
  return file;
}

}  // namespace

namespace posix {

void ResolveBeneathByWalk(bool walk) { haveOpenat2 = !walk; }

}  // namespace posix

SaveRoot* OpenSaveRoot(const char* nativePath, int* error) {
  const int descriptor =
      open(nativePath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    *error = errno;
    return nullptr;
  }
  auto* root = static_cast<SaveRoot*>(std::malloc(sizeof(SaveRoot)));
  if (root == nullptr) {
    close(descriptor);
    *error = ENOMEM;
    return nullptr;
  }
  root->descriptor = descriptor;
  return root;
}

void CloseSaveRoot(SaveRoot* root) {
  if (root == nullptr) return;
  close(root->descriptor);
  std::free(root);
}

SaveFault MakeDirectoryBelow(SaveRoot* root, const char* relative, int* error) {
  char name[NAME_MAX + 1];
  const int parent = OpenParent(root->descriptor, relative, name, sizeof name);
  if (parent < 0) {
    *error = errno;
    return FaultOf(*error);
  }
  const bool made = mkdirat(parent, name, 0777) == 0 || errno == EEXIST;
  *error = made ? 0 : errno;
  CloseParent(root->descriptor, parent);
  return made ? SaveFault::None : SaveFault::NotCreated;
}

Stream* CreateFileBelow(SaveRoot* root, const char* relative, Stream* keep,
                        SaveFault* fault, int* error) {
  posix::IgnoreFileSizeSignal();
  *fault = SaveFault::None;
  *error = 0;
  int file = OpenBeneath(root->descriptor, relative,
                         O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (file < 0 && errno == EEXIST) {
    char name[NAME_MAX + 1];
    const int parent = OpenParent(root->descriptor, relative, name, sizeof name);
    if (parent < 0) {
      *fault = FaultOf(errno);
    } else {
      file = ReplaceOrCut(parent, name, keep, fault);
      const int kept = errno;
      CloseParent(root->descriptor, parent);
      errno = kept;
    }
  } else if (file < 0) {
    *fault = FaultOf(errno);
  }
  if (file < 0) {
    if (*fault == SaveFault::None) *fault = SaveFault::NotCreated;
    *error = errno;
    return nullptr;
  }
  Stream* stream = posix::WrapDescriptor(file, true);
  if (stream == nullptr) {
    *fault = SaveFault::NotCreated;
    *error = ENOMEM;
  }
  return stream;
}

SaveDirectory* OpenSaveDirectory(const char* savePath) {
  auto* save = static_cast<SaveDirectory*>(std::malloc(sizeof(SaveDirectory)));
  if (save == nullptr) return nullptr;
  save->mapped =
      posix::MapToNativePath(savePath, save->native, sizeof save->native);
  save->root = nullptr;
  return save;
}

void CloseSaveDirectory(SaveDirectory* save) {
  if (save == nullptr) return;
  CloseSaveRoot(save->root);
  std::free(save);
}

namespace posix {

void MakeSaveLevel(SaveDirectory* save, const char* level) {
  char native[NativePathCapacity];
  if (!MapToNativePath(level, native, sizeof native)) return;
  const char* below = save != nullptr && save->mapped
                          ? BelowSave(save->native, native)
                          : nullptr;
  // The save path's own levels may be links: they are the user's choice.
  if (below == nullptr) {
    mkdir(native, 0777);
    return;
  }
  int error = 0;
  SaveRoot* root = RootOf(save, &error);
  if (root != nullptr) MakeDirectoryBelow(root, below, &error);
}

}  // namespace posix

Stream* CreateOutputFile(SaveDirectory* save, const char* outputPath,
                         Stream* archive, SaveFault* fault, int* error) {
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
  if (below == nullptr) return CreateBesideItself(native, archive, fault, error);
  SaveRoot* root = RootOf(save, error);
  if (root == nullptr) {
    *fault = SaveFault::NotCreated;
    return nullptr;
  }
  return CreateFileBelow(root, below, archive, fault, error);
}

}  // namespace platform
