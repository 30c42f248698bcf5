// Unpacking into a tree by native paths, POSIX back end: native paths are
// the bytes as given, levels end at '/'.
#include "platform/unpack_tree.h"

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

}  // namespace platform
