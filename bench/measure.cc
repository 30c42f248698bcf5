// SPDX-License-Identifier: MIT
// Runs one command and prints its wall time, its peak resident set size in
// KiB, its exit status and its CPU time (user plus system):
//   measure IN OUT COMMAND [ARGUMENT...]
// IN and OUT become the command's standard input and output. The clock runs
// from just before fork to the end of wait4, so none of the driver's shell
// is timed; the peak is the kernel's ru_maxrss for the child, the same
// figure /usr/bin/time -v shows as its maximum resident set size.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: measure IN OUT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  const int out =
      open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (in < 0 || out < 0) {
    std::perror("measure: IN or OUT");
    return 2;
  }
  timespec start{};
  timespec stop{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in, 0);
    dup2(out, 1);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const pid_t waited = child < 0 ? -1 : wait4(child, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &stop);
  if (waited < 0) {
    std::perror("measure: fork or wait");
    return 2;
  }
  const double seconds = static_cast<double>(stop.tv_sec - start.tv_sec) +
                         static_cast<double>(stop.tv_nsec - start.tv_nsec) * 1e-9;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const double cpu =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  std::printf("%.6f %ld %d %.6f\n", seconds, usage.ru_maxrss, code, cpu);
  return 0;
}
