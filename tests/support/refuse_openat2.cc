// SPDX-License-Identifier: MIT
// Runs a program with openat2 refused, as a container's seccomp profile
// may refuse a call it does not know: with EPERM, or with ENOSYS as an old
// kernel. Usage: refuse_openat2 ERRNO PROGRAM [ARGUMENT...]
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__)
#define REFUSE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define REFUSE_ARCH AUDIT_ARCH_AARCH64
#elif defined(__i386__)
#define REFUSE_ARCH AUDIT_ARCH_I386
#endif

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: refuse_openat2 ERRNO PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const unsigned error = static_cast<unsigned>(std::atoi(argv[1])) & SECCOMP_RET_DATA;
  struct sock_filter filter[] = {
#ifdef REFUSE_ARCH
      // Another architecture's call numbers mean other calls: let them be.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, REFUSE_ARCH, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
#endif
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {
      static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("refuse_openat2: seccomp");
    return 2;
  }
  // The filter holds: the call is refused here as in what runs next.
  if (syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) >= 0 ||
      errno != static_cast<int>(error)) {
    std::fprintf(stderr, "refuse_openat2: the filter does not hold\n");
    return 2;
  }
  execv(argv[2], argv + 2);
  std::perror("refuse_openat2: exec");
  return 127;
}
