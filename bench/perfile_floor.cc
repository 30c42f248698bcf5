// The per-file floor: the least a program must do to lay out the same files.
// It maps the archive, makes every directory first, then only opens, writes
// and closes one file per entry. The list comes from make_workload.
//   perfile_floor ARCHIVE LIST OUTPUT_DIRECTORY
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: perfile_floor ARCHIVE LIST OUTPUT_DIR\n");
    return 2;
  }
  const int archive = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (archive < 0 || fstat(archive, &status) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::size_t archiveSize = static_cast<std::size_t>(status.st_size);
  void* mapped = mmap(nullptr, archiveSize, PROT_READ, MAP_PRIVATE, archive, 0);
  if (mapped == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  const char* bytes = static_cast<const char*>(mapped);
  std::FILE* list = std::fopen(argv[2], "r");
  const int root = open(argv[3], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list == nullptr || root < 0) {
    std::perror("list or output directory");
    return 1;
  }
  char line[1024];
  int failures = 0;
  while (std::fgets(line, sizeof line, list) != nullptr) {
    line[std::strcspn(line, "\n")] = 0;
    if (std::strncmp(line, "dir ", 4) == 0) {
      if (mkdirat(root, line + 4, 0777) != 0) ++failures;
      continue;
    }
    unsigned long long offset = 0;
    std::size_t size = 0;
    int pathAt = 0;
    if (std::sscanf(line, "file %llu %zu %n", &offset, &size, &pathAt) != 2 ||
        offset + size > archiveSize) {
      ++failures;
      continue;
    }
    const int fd = openat(root, line + pathAt,
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !WriteAll(fd, bytes + offset, size)) ++failures;
    if (fd >= 0 && close(fd) != 0) ++failures;
  }
  std::fclose(list);
  close(root);
  munmap(mapped, archiveSize);
  close(archive);
  if (failures != 0) std::fprintf(stderr, "%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
