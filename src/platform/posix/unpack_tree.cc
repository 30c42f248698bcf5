// Unpacking into a tree by native paths, POSIX back end: native paths are
// the bytes as given, levels end at '/'.
#include "platform/unpack_tree.h"

#include "platform/save_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MakeNativeDirectories(const char* nativePath, bool lastToo) {
  std::string level(nativePath);
  std::size_t end = level.size();
  if (!lastToo) {
    end = level.rfind('/');
    if (end == std::string::npos) return true;  // the working directory
  }
  // Levels that exist already, the root among them, fail with EEXIST; the
  // first other failure is the one worth telling.
  int firstError = 0;
  for (std::size_t at = 1; at <= end; ++at) {
    if ((at != end && level[at] != '/') || level[at - 1] == '/') continue;
    const char kept = level[at];
    level[at] = 0;
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST &&
        firstError == 0) {
      firstError = errno;
    }
    level[at] = kept;
  }
  level.resize(end);
  if (level.empty() || IsDirectory(level.c_str())) return true;
  errno = firstError != 0 ? firstError : ENOTDIR;
  return false;
}

const char* LastNativeErrorText() { return std::strerror(errno); }

bool ErrorOutputIsTerminal() {
  if (!isatty(STDERR_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

// The save directory's root and its rules, for native paths.
struct UnpackRoot {
  SaveRoot* root;
  // The directory the last file went into, made then: entries come grouped
  // by directory, and a level need not be asked for again. A link put in
  // its place meanwhile still stops the file's creation.
  std::string lastDirectory;
};

UnpackRoot* OpenUnpackRoot(const char* nativePath, int* error) {
  SaveRoot* root = OpenSaveRoot(nativePath, error);
  if (root == nullptr) return nullptr;
  return new UnpackRoot{root, {}};
}

void CloseUnpackRoot(UnpackRoot* root) {
  if (root == nullptr) return;
  CloseSaveRoot(root->root);
  delete root;
}

Stream* CreateUnpackedFile(UnpackRoot* root, const char* relative,
                           Stream* archive, SaveFault* fault, int* error) {
  const std::string path(relative);
  const std::size_t last = path.rfind('/');
  const std::string directory =
      last == std::string::npos ? std::string() : path.substr(0, last);
  if (directory != root->lastDirectory) {
    root->lastDirectory.clear();
    // One level at a time, each made below the one before it.
    for (std::size_t at = path.find('/'); at != std::string::npos;
         at = path.find('/', at + 1)) {
      if (at == 0 || path[at - 1] == '/') continue;
      const SaveFault made =
          MakeDirectoryBelow(root->root, path.substr(0, at).c_str(), error);
      if (made == SaveFault::LinkInPath) {
        *fault = made;
        return nullptr;
      }
    }
  }
  Stream* file = CreateFileBelow(root->root, relative, archive, fault, error);
  if (file != nullptr) root->lastDirectory = directory;
  return file;
}

}  // namespace platform
