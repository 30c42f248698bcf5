// SPDX-License-Identifier: MIT
// The per-file floor: the least a program must do to lay out the same files.
// It makes every directory first, then only opens, fills and closes one file
// per entry, moving the bytes one of these ways:
//   map    write() of at most 1 MiB at a time from a mapping of the archive,
//          populated a window of 1 MiB at a time (MADV_POPULATE_READ, or
//          MADV_WILLNEED and a touch of each page where the kernel lacks
//          it) and released behind (MADV_DONTNEED), so memory stays small;
//          pread where the archive cannot be mapped
//   pread  pread() of 128 KiB into a buffer, then write(); --read=KiB sets
//          another size
//   copy   copy_file_range() of each whole entry from its archive offset
//   splice splice() of at most 1 MiB into a pipe of 1 MiB (each thread its
//          own) and out of it to the file: the write's copy only, nothing
//          mapped
// With --threads=N, N threads take whole entries from one queue, each
// writing its own files; the entries' order is then no longer the archive's.
// The list comes from make_workload.
//   perfile_floor [--method=map|pread|copy|splice] [--read=KiB] [--threads=N]
//                 ARCHIVE LIST OUTPUT
// The default is map with one thread, the single-stream unpacker's way;
// bench/run.sh times every method and names the fastest in each run.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace {

constexpr std::size_t WriteLimit = 1u << 20;  // and the mapping's window
std::size_t ReadBuffer = 128u << 10;

enum class Method { Map, Pread, Copy, Splice };

struct Entry {
  unsigned long long offset;
  std::size_t size;
  std::string path;
};

struct Job {
  Method method;
  int archive;
  const char* mapped;  // nullptr unless Map
  std::size_t archiveSize;
  int root;
  std::vector<Entry> entries;
  std::atomic<std::size_t> next{0};
  std::atomic<int> failures{0};
};

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Maps in [from, to) of the archive, page-aligned, before the copy reads it.
void Populate(const Job& job, std::size_t from, std::size_t to) {
  static std::atomic<bool> lacking{false};
  const std::size_t page = PageSize();
  from -= from % page;
  char* start = const_cast<char*>(job.mapped) + from;
  if (!lacking.load(std::memory_order_relaxed)) {
    if (madvise(start, to - from, MADV_POPULATE_READ) == 0) return;
    if (errno != EINVAL) return;
    lacking.store(true, std::memory_order_relaxed);
  }
  madvise(start, to - from, MADV_WILLNEED);
  volatile char sink = 0;
  for (std::size_t at = from; at < to; at += page) sink = job.mapped[at];
  (void)sink;
}

// Gives back the pages wholly inside [from, to).
void Release(const Job& job, std::size_t from, std::size_t to) {
  const std::size_t page = PageSize();
  from += (page - from % page) % page;
  to -= to % page;
  if (to <= from) return;
  madvise(const_cast<char*>(job.mapped) + from, to - from, MADV_DONTNEED);
}

// What one thread has mapped in and given back. With one thread the
// entries come in archive order, so the windows follow the archive and
// span entries: one populate per MiB, however small the entries. With
// more, each thread's windows stay inside its entry, and so do the pages
// it gives back, which another thread may be reading.
struct MapCursor {
  bool sequential;
  std::size_t populated = 0;  // [windowStart, populated) is mapped in
  std::size_t windowStart = 0;
  std::size_t released = 0;   // sequential: all before it given back
};

bool CopyMapped(const Job& job, const Entry& entry, int fd, MapCursor* cursor) {
  const std::size_t start = static_cast<std::size_t>(entry.offset);
  const std::size_t end = start + entry.size;
  const std::size_t limit = cursor->sequential ? job.archiveSize : end;
  std::size_t at = start;
  std::size_t releasedInEntry = start;
  while (at < end) {
    const std::size_t chunk = end - at < WriteLimit ? end - at : WriteLimit;
    if (at < cursor->windowStart || at + chunk > cursor->populated) {
      const bool follows =
          at >= cursor->windowStart && at <= cursor->populated;
      const std::size_t from = follows ? cursor->populated : at;
      std::size_t to = from + WriteLimit;
      if (to < at + chunk) to = at + chunk;
      if (to > limit) to = limit;
      Populate(job, from, to);
      if (!follows) cursor->windowStart = at;
      cursor->populated = to;
    }
    if (!WriteAll(fd, job.mapped + at, chunk)) return false;
    at += chunk;
    // What the copy has passed goes back, a window at a time.
    if (cursor->sequential && at >= cursor->released + WriteLimit) {
      const std::size_t behind = at - at % PageSize();
      Release(job, cursor->released, behind);
      cursor->released = behind;
    } else if (!cursor->sequential && at >= releasedInEntry + WriteLimit) {
      Release(job, releasedInEntry, at);
      releasedInEntry = at - at % PageSize();
    }
  }
  if (!cursor->sequential) Release(job, start, end);
  return true;
}

bool CopyRead(const Job& job, const Entry& entry, int fd, char* buffer) {
  unsigned long long at = entry.offset;
  std::size_t left = entry.size;
  while (left > 0) {
    const std::size_t chunk = left < ReadBuffer ? left : ReadBuffer;
    const ssize_t got = pread(job.archive, buffer, chunk, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !WriteAll(fd, buffer, static_cast<std::size_t>(got))) {
      return false;
    }
    at += static_cast<unsigned long long>(got);
    left -= static_cast<std::size_t>(got);
  }
  return true;
}

bool CopyInKernel(const Job& job, const Entry& entry, int fd) {
  auto at = static_cast<off_t>(entry.offset);
  std::size_t left = entry.size;
  while (left > 0) {
    const ssize_t moved = copy_file_range(job.archive, &at, fd, nullptr, left, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    left -= static_cast<std::size_t>(moved);
  }
  return true;
}

// One thread's pipe, made on its first entry.
struct Pipe {
  int out = -1;  // read end
  int in = -1;   // write end
  ~Pipe() {
    if (out >= 0) close(out);
    if (in >= 0) close(in);
  }
};

bool CopySpliced(const Job& job, const Entry& entry, int fd, Pipe* pipe) {
  if (pipe->in < 0) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    pipe->out = ends[0];
    pipe->in = ends[1];
    fcntl(pipe->in, F_SETPIPE_SZ, static_cast<int>(WriteLimit));
  }
  auto at = static_cast<loff_t>(entry.offset);
  std::size_t left = entry.size;
  while (left > 0) {
    const std::size_t ask = left < WriteLimit ? left : WriteLimit;
    const ssize_t in = splice(job.archive, &at, pipe->in, nullptr, ask, 0);
    if (in < 0 && errno == EINTR) continue;
    if (in <= 0) return false;
    for (ssize_t put = 0; put < in;) {
      const ssize_t out = splice(pipe->out, nullptr, fd, nullptr,
                                 static_cast<std::size_t>(in - put), 0);
      if (out < 0 && errno == EINTR) continue;
      if (out <= 0) return false;
      put += out;
    }
    left -= static_cast<std::size_t>(in);
  }
  return true;
}

void Work(Job* job, bool sequential) {
  std::vector<char> buffer(job->method == Method::Pread ? ReadBuffer : 0);
  MapCursor cursor;
  cursor.sequential = sequential;
  Pipe pipe;
  int failures = 0;
  for (;;) {
    const std::size_t i = job->next.fetch_add(1, std::memory_order_relaxed);
    if (i >= job->entries.size()) break;
    const Entry& entry = job->entries[i];
    const int fd = openat(job->root, entry.path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      ++failures;
      continue;
    }
    bool done = false;
    switch (job->method) {
      case Method::Map:
        done = CopyMapped(*job, entry, fd, &cursor);
        break;
      case Method::Pread:
        done = CopyRead(*job, entry, fd, buffer.data());
        break;
      case Method::Copy:
        done = CopyInKernel(*job, entry, fd);
        break;
      case Method::Splice:
        done = CopySpliced(*job, entry, fd, &pipe);
        break;
    }
    if (!done) ++failures;
    if (close(fd) != 0) ++failures;
  }
  job->failures += failures;
}

int Usage() {
  std::fprintf(stderr,
               "usage: perfile_floor [--method=map|pread|copy|splice] "
               "[--read=KiB] "
               "[--threads=N] "
               "ARCHIVE LIST OUTPUT_DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Job job;
  job.method = Method::Map;
  int threads = 1;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    const std::string option = argv[first];
    if (option == "--method=map") {
      job.method = Method::Map;
    } else if (option == "--method=pread") {
      job.method = Method::Pread;
    } else if (option == "--method=copy") {
      job.method = Method::Copy;
    } else if (option == "--method=splice") {
      job.method = Method::Splice;
    } else if (option.rfind("--read=", 0) == 0) {
      const long kib = std::atol(option.c_str() + 7);
      if (kib < 1 || kib > 64 * 1024) return Usage();
      ReadBuffer = static_cast<std::size_t>(kib) << 10;
    } else if (option.rfind("--threads=", 0) == 0) {
      threads = std::atoi(option.c_str() + 10);
      if (threads < 1 || threads > 64) return Usage();
    } else {
      return Usage();
    }
  }
  if (argc - first != 3) return Usage();
  job.archive = open(argv[first], O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (job.archive < 0 || fstat(job.archive, &status) != 0) {
    std::perror(argv[first]);
    return 1;
  }
  job.archiveSize = static_cast<std::size_t>(status.st_size);
  job.mapped = nullptr;
  if (job.method == Method::Map) {
    void* mapped =
        mmap(nullptr, job.archiveSize, PROT_READ, MAP_PRIVATE, job.archive, 0);
    if (mapped == MAP_FAILED) {
      job.method = Method::Pread;  // no mapping: read into a buffer instead
    } else {
      job.mapped = static_cast<const char*>(mapped);
    }
  }
  std::FILE* list = std::fopen(argv[first + 1], "r");
  job.root = open(argv[first + 2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list == nullptr || job.root < 0) {
    std::perror("list or output directory");
    return 1;
  }
  // Directories first, as an unpacker that knows them all would.
  char line[1024];
  int failures = 0;
  while (std::fgets(line, sizeof line, list) != nullptr) {
    line[std::strcspn(line, "\n")] = 0;
    if (std::strncmp(line, "dir ", 4) == 0) {
      if (mkdirat(job.root, line + 4, 0777) != 0) ++failures;
      continue;
    }
    Entry entry;
    int pathAt = 0;
    if (std::sscanf(line, "file %llu %zu %n", &entry.offset, &entry.size,
                    &pathAt) != 2 ||
        entry.offset + entry.size > job.archiveSize) {
      ++failures;
      continue;
    }
    entry.path = line + pathAt;
    job.entries.push_back(entry);
  }
  std::fclose(list);
  if (threads == 1) {
    Work(&job, true);
  } else {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(Work, &job, false);
    for (std::thread& worker : workers) worker.join();
  }
  failures += job.failures;
  close(job.root);
  if (job.mapped != nullptr) {
    munmap(const_cast<char*>(job.mapped), job.archiveSize);
  }
  close(job.archive);
  if (failures != 0) std::fprintf(stderr, "%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
