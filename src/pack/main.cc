// arcpack: writes, repacks and lists archives of the format arcunpack reads.
#include <cstring>

#include "common/texts.h"
#include "pack/pack_run.h"
#include "platform/platform.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct Arguments {
  bool help = false;
  bool list = false;
  bool add = false;
  const char* like = nullptr;
  const char* positional[2] = {nullptr, nullptr};
  int positionalCount = 0;
};

int UsageError(const char* why) {
  platform::WriteErrorText(PackReportPrefix);
  platform::WriteErrorText(why);
  platform::WriteErrorText("\n");
  platform::WriteErrorText(PackUsageText);
  return ExitUsage;
}

// Returns ExitDone when the arguments make sense, else the usage error.
int ParseArguments(int argc, char** argv, Arguments* arguments) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (options && std::strcmp(argument, "--") == 0) {
      options = false;
    } else if (options && std::strcmp(argument, "--help") == 0) {
      arguments->help = true;
    } else if (options && std::strcmp(argument, "--list") == 0) {
      arguments->list = true;
    } else if (options && std::strcmp(argument, "--add") == 0) {
      arguments->add = true;
    } else if (options && std::strcmp(argument, "--like") == 0) {
      if (i + 1 == argc) return UsageError("--like needs the original archive");
      if (arguments->like != nullptr) return UsageError("--like given twice");
      arguments->like = argv[++i];
    } else if (options && argument[0] == '-' && argument[1] != 0) {
      return UsageError("unknown option");
    } else if (arguments->positionalCount == 2) {
      return UsageError("too many arguments");
    } else {
      arguments->positional[arguments->positionalCount++] = argument;
    }
  }
  if (arguments->help) return ExitDone;
  if (arguments->list) {
    if (arguments->like != nullptr || arguments->add) {
      return UsageError("--list takes no other option");
    }
    if (arguments->positionalCount != 1) {
      return UsageError("--list takes one archive");
    }
    return ExitDone;
  }
  if (arguments->add && arguments->like == nullptr) {
    return UsageError("--add goes with --like");
  }
  if (arguments->positionalCount != 2) {
    return UsageError("give the directory and the archive");
  }
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const int usage = ParseArguments(argc, argv, &arguments);
  if (usage != ExitDone) return usage;
  if (arguments.help) {
    platform::WriteConsoleText(PackUsageText);
    platform::WriteConsoleText(PackHelpText);
    return ExitDone;
  }
  bool done;
  if (arguments.list) {
    done = ListArchive(arguments.positional[0]);
  } else {
    const bool progress = platform::OutputIsTerminal();
    const char* root = arguments.positional[0];
    const char* target = arguments.positional[1];
    done = arguments.like == nullptr
               ? PackDirectory(root, target, progress)
               : RepackLike(arguments.like, root, target, arguments.add,
                            progress);
  }
  return done ? ExitDone : ExitFailed;
}
