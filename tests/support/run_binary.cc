// SPDX-License-Identifier: MIT
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace {

// Starts a program in a forked child, feeds it input, waits for it under a deadline and hands back
// its output and exit status. RunWithInput and RunWithLimits share RunChild, which captures into
// files and reads them once the child has ended; RunWithPipes and the two terminal runners read
// while it still runs. In the child, setup comes before Exec, and the checked steps leave with
// statuses of their own: 123 for the user, 124 for the terminal, 125 for a limit, 126 for the
// directory, 127 for the exec. A child ended by a signal gives -1.
int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// A Windows program runs through Wine, which takes its prefix and code page
// from the environment.
[[noreturn]] void Exec(const std::string& binary,
                       const std::vector<std::string>& arguments) {
  const bool windows = RunsUnderWine(binary);
  static char wine[] = "wine";
  std::vector<char*> argv;
  if (windows) argv.push_back(wine);
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  if (windows) {
    execvp(wine, argv.data());
  } else {
    // The child has already changed to workingDir, so a relative path is looked up from there.
    execv(binary.c_str(), argv.data());
  }
  // Reached only when the exec failed. _exit leaves the parent's exit handlers and copied stdio
  // buffers alone.
  _exit(127);
}

// The Windows runtime writes standard output and error in text mode: each
// line feed goes out as CR LF. Undone here so the texts compare with what the
// tool wrote, but only when every line feed came with its carriage return;
// otherwise the bytes stay as they are and the comparison shows them.
std::string FromTextMode(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One bare line feed gives up the whole conversion: "a\r\nb\n" comes back unchanged, while
    // "a\r\nb\r\n" becomes "a\nb\n".
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return bytes;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      continue;
    }
    text += bytes[i];
  }
  return text;
}

// Monotonic seconds, so that setting the system clock cannot move a deadline.
double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Waits for `child` until `deadline`, then kills it.
int WaitUntil(pid_t child, double deadline, bool* timedOut) {
  int raw = 0;
  for (;;) {
    const pid_t done = waitpid(child, &raw, WNOHANG);
    if (done == child) return raw;
    if (done < 0) return -1;
    if (Now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &raw, 0);
      *timedOut = true;
      return raw;
    }
    const timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
  }
}

// Files rather than pipes take the outputs, so a child that writes much does not block on a reader
// and the parent need only wait. The directory holding them goes when `io` leaves scope, after
// both were read.
RunResult RunChild(const std::string& binary, const std::string& workingDir,
                   const std::string& input,
                   const std::vector<std::string>& arguments,
                   const RunLimits& limits) {
  TempDir io;
  const std::string inPath = io.Join("in"), outPath = io.Join("out"),
                    errPath = io.Join("err");
  FILE* in = std::fopen(inPath.c_str(), "wb");
  std::fwrite(input.data(), 1, input.size(), in);
  std::fclose(in);

  RunResult result;
  // The answers fit a pipe's buffer, so they are all in it before the fork.
  int master = -1, terminal = -1, answers[2] = {-1, -1};
  if (limits.attachTerminal &&
      (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0 ||
       pipe(answers) != 0 ||
       write(answers[1], input.data(), input.size()) !=
           static_cast<ssize_t>(input.size()))) {
    return result;
  }
  // With the write end closed before the fork, the child reads end of file after the last answer.
  if (answers[1] >= 0) close(answers[1]);
  const pid_t child = fork();
  if (child == 0) {
    // TIOCSCTTY below needs a session leader that has no controlling terminal yet.
    setsid();
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    if (terminal >= 0) {
      if (ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(124);
      close(terminal);
      close(master);
    }
    const int inFd =
        answers[0] >= 0 ? answers[0] : open(inPath.c_str(), O_RDONLY);
    // Opened before the user changes below: a directory from mkdtemp lets only its owner in.
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (limits.openFilesLimit >= 0) {
      // The limit bounds descriptor numbers, so the spare copies go first: with a limit of 8,
      // numbers 3 to 7 are left to the program.
      for (const int extra : {inFd, outFd, errFd}) {
        if (extra > 2) close(extra);
      }
      const rlim_t count = static_cast<rlim_t>(limits.openFilesLimit);
      const rlimit limit = {count, count};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
    }
    if (limits.fileSizeLimit >= 0) {
      const rlim_t size = static_cast<rlim_t>(limits.fileSizeLimit);
      const rlimit limit = {size, size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
      // The POSIX tool ignores the signal itself; wine does not, and a write
      // past the limit must fail there too rather than kill the program.
      if (RunsUnderWine(binary)) signal(SIGXFSZ, SIG_IGN);
    }
    if (limits.userId >= 0) {
      const auto id = static_cast<uid_t>(limits.userId);
      // The order matters: after setuid the child no longer has the right to change its groups.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) {
        _exit(123);
      }
    }
    Exec(binary, arguments);
  }
  if (answers[0] >= 0) close(answers[0]);
  if (terminal >= 0) close(terminal);
  const int raw =
      WaitUntil(child, Now() + limits.timeoutSeconds, &result.timedOut);
  // Kept open until the child has ended, as closing the master hangs up its terminal.
  if (master >= 0) close(master);
  result.exitStatus = StatusOf(raw);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  if (RunsUnderWine(binary)) {
    result.out = FromTextMode(result.out);
    result.err = FromTextMode(result.err);
  }
  return result;
}

}  // namespace

// The name must have something before the ending, and case counts: "a.exe" passes, ".exe" and
// "a.EXE" do not.
bool RunsUnderWine(const std::string& binary) {
  return binary.size() > 4 && binary.compare(binary.size() - 4, 4, ".exe") == 0;
}

RunResult RunWithInput(const std::string& binary, const std::string& workingDir,
                       const std::string& input,
                       const std::vector<std::string>& arguments) {
  return RunChild(binary, workingDir, input, arguments, RunLimits());
}

RunResult RunWithLimits(const std::string& binary,
                        const std::string& workingDir, const std::string& input,
                        const RunLimits& limits,
                        const std::vector<std::string>& arguments) {
  return RunChild(binary, workingDir, input, arguments, limits);
}

RunResult RunWithPipes(const std::string& binary, const std::string& workingDir,
                       const std::vector<PipeStep>& steps,
                       int timeoutSeconds) {
  RunResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  // A child that is gone must not take the test with it on the next write.
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // A write end of its own input left open in the child would keep that input from ever ending.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    Exec(binary, {});
  }
  close(in[0]);
  // Without this the parent would hold a write end itself and never see the output end.
  close(out[1]);
  close(err[1]);
  int toChild = in[1];
  const double deadline = Now() + timeoutSeconds;
  std::size_t step = 0;
  std::size_t searchFrom = 0;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    // One read can satisfy several steps, so they run until one has to wait. Each search starts
    // past the last match: waiting for "? " twice in "a? b? " matches at 1, then at 4.
    while (step < steps.size() && toChild >= 0) {
      const std::size_t found = result.out.find(steps[step].waitFor, searchFrom);
      if (found == std::string::npos) break;
      searchFrom = found + steps[step].waitFor.size();
      // The child has asked but has no answer yet, so what `then` changes is in place before the
      // answer goes out.
      if (steps[step].then) steps[step].then();
      const std::string& sent = steps[step].send;
      if (!sent.empty() && write(toChild, sent.data(), sent.size()) < 0) break;
      ++step;
    }
    if (step == steps.size() && toChild >= 0) {
      close(toChild);
      toChild = -1;
    }
    if (Now() > deadline) {
      kill(child, SIGKILL);
      result.timedOut = true;
      break;
    }
    // poll skips a negative descriptor and leaves its revents 0, so a closed output is not read
    // again.
    pollfd ready[2] = {{outOpen ? out[0] : -1, POLLIN, 0},
                       {errOpen ? err[0] : -1, POLLIN, 0}};
    // Waits at most 100 ms, so the deadline is checked even while the child is silent.
    if (poll(ready, 2, 100) <= 0) continue;
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      if (ready[i].revents == 0) continue;
      const ssize_t got = read(ready[i].fd, chunk, sizeof chunk);
      if (got <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? result.out : result.err)
            .append(chunk, static_cast<std::size_t>(got));
      }
    }
  }
  if (toChild >= 0) close(toChild);
  close(out[0]);
  close(err[0]);
  // Both outputs can close before the child ends, so it gets five seconds past the deadline; one
  // killed above is just collected here.
  const int raw = WaitUntil(child, deadline + 5, &result.timedOut);
  result.exitStatus = StatusOf(raw);
  return result;
}

std::string ShownOnTerminal(const std::string& binary,
                            const std::string& workingDir,
                            const std::vector<std::string>& arguments,
                            const std::string& locale, unsigned stallSeconds) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return "(no terminal)";
  if (child == 0) {
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", locale.c_str(), 1);
    Exec(binary, arguments);
  }
  sleep(stallSeconds);
  std::string shown;
  char chunk[4096];
  ssize_t got;
  // On Linux the master's read fails once the last holder of the terminal has closed it, so an
  // error ends the loop as end of file would.
  while ((got = read(master, chunk, sizeof chunk)) > 0) {
    shown.append(chunk, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return shown;
}

// Works through its steps like RunWithPipes, but the terminal carries both outputs in one stream,
// so all text lands in `out` and `err` stays empty. The master stays open after the last step,
// since closing it would hang up on the child.
RunResult RunOnTerminal(const std::string& binary, const std::string& workingDir,
                        const std::string& locale,
                        const std::vector<TerminalStep>& steps,
                        int timeoutSeconds) {
  RunResult result;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return result;
  if (child == 0) {
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    setenv("LANG", locale.c_str(), 1);
    setenv("LC_ALL", locale.c_str(), 1);
    Exec(binary, {});
  }
  const double deadline = Now() + timeoutSeconds;
  std::size_t step = 0;
  std::size_t searchFrom = 0;
  for (;;) {
    while (step < steps.size()) {
      const std::size_t found = result.out.find(steps[step].waitFor, searchFrom);
      if (found == std::string::npos) break;
      searchFrom = found + steps[step].waitFor.size();
      const std::string& typed = steps[step].type;
      if (write(master, typed.data(), typed.size()) < 0) break;
      ++step;
    }
    if (Now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) break;  // the child has gone and closed the terminal
    result.out.append(chunk, static_cast<std::size_t>(got));
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  result.exitStatus = StatusOf(raw);
  close(master);
  return result;
}
