// arcpack: writes, repacks and lists archives of the format arcunpack reads.
#include <cstdio>
#include <cstring>

#include "common/control_escape.h"
#include "common/texts.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"
#include "platform/platform.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct Arguments {
  bool help = false;
  bool version = false;
  bool list = false;
  bool add = false;
  const char* like = nullptr;
  const char* positional[2] = {nullptr, nullptr};
  int positionalCount = 0;
};

// "arcpack: WHY", or "arcpack: WHY: ARGUMENT", then the usage.
int UsageError(const char* why, const char* argument = nullptr) {
  if (argument == nullptr) {
    ReportFailure(nullptr, why);
  } else {
    char shown[EscapedCapacity(platform::NativePathLimit)];
    EscapeControlBytes(argument, shown, sizeof shown);
    char text[sizeof shown + 64];
    std::snprintf(text, sizeof text, "%s: %s", why, shown);
    ReportFailure(nullptr, text);
  }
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
    } else if (options && (std::strcmp(argument, "--help") == 0 ||
                           std::strcmp(argument, "-h") == 0)) {
      arguments->help = true;
    } else if (options && std::strcmp(argument, "--version") == 0) {
      arguments->version = true;
    } else if (options && std::strcmp(argument, "--list") == 0) {
      arguments->list = true;
    } else if (options && std::strcmp(argument, "--add") == 0) {
      arguments->add = true;
    } else if (options && std::strcmp(argument, "--like") == 0) {
      if (i + 1 == argc) return UsageError(LikeNeedsOriginalText);
      if (arguments->like != nullptr) return UsageError(LikeTwiceText);
      arguments->like = argv[++i];
    } else if (options && argument[0] == '-' && argument[1] != 0) {
      return UsageError(UnknownOptionText, argument);
    } else if (arguments->positionalCount == 2) {
      return UsageError(TooManyArgumentsText);
    } else {
      arguments->positional[arguments->positionalCount++] = argument;
    }
  }
  if (arguments->help || arguments->version) return ExitDone;
  if (arguments->list) {
    if (arguments->like != nullptr || arguments->add) {
      return UsageError(ListAloneText);
    }
    if (arguments->positionalCount != 1) {
      return UsageError(ListOneArchiveText);
    }
    return ExitDone;
  }
  if (arguments->add && arguments->like == nullptr) {
    return UsageError(AddWithLikeText);
  }
  if (arguments->positionalCount != 2) {
    return UsageError(GiveDirectoryAndArchiveText);
  }
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const int usage = ParseArguments(argc, argv, &arguments);
  if (usage != ExitDone) return usage;
  if (arguments.version) {
    char line[64];
    std::snprintf(line, sizeof line, PackVersionFormat, ARCUNPACK_VERSION);
    platform::WriteOutputText(line);
    return ExitDone;
  }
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
