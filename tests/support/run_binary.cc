#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace {

int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

bool IsWindowsProgram(const std::string& binary) {
  return binary.size() > 4 && binary.compare(binary.size() - 4, 4, ".exe") == 0;
}

// A Windows program runs through Wine, which takes its prefix and code page
// from the environment.
[[noreturn]] void Exec(const std::string& binary,
                       const std::vector<std::string>& arguments) {
  const bool windows = IsWindowsProgram(binary);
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
    execv(binary.c_str(), argv.data());
  }
  _exit(127);
}

// The Windows runtime writes standard output and error in text mode: each
// line feed goes out as CR LF. Undone here so the texts compare with what the
// tool wrote, but only when every line feed came with its carriage return;
// otherwise the bytes stay as they are and the comparison shows them.
std::string FromTextMode(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return bytes;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      continue;
    }
    text += bytes[i];
  }
  return text;
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

RunResult RunWithInput(const std::string& binary, const std::string& workingDir,
                       const std::string& input,
                       const std::vector<std::string>& arguments) {
  TempDir io;
  const std::string inPath = io.Join("in"), outPath = io.Join("out"),
                    errPath = io.Join("err");
  FILE* in = std::fopen(inPath.c_str(), "wb");
  std::fwrite(input.data(), 1, input.size(), in);
  std::fclose(in);

  RunResult result;
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    const int inFd = open(inPath.c_str(), O_RDONLY);
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    Exec(binary, arguments);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  result.exitStatus = StatusOf(raw);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  if (IsWindowsProgram(binary)) {
    result.out = FromTextMode(result.out);
    result.err = FromTextMode(result.err);
  }
  return result;
}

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
