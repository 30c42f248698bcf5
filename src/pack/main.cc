// arcpack: writes, repacks and lists archives of the format arcunpack reads.
#include <cstring>
#include <vector>

#include "common/texts.h"
#include "pack/diff_tree.h"
#include "pack/extract_tree.h"
#include "pack/pack_run.h"
#include "platform/platform.h"
#include "platform/unpack_tree.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct Arguments {
  bool help = false;
  bool list = false;
  bool add = false;
  bool extract = false;
  bool diff = false;
  bool verbose = false;
  const char* like = nullptr;
  std::vector<const char*> positional;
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
    } else if (options && (std::strcmp(argument, "--extract") == 0 ||
                           std::strcmp(argument, "-x") == 0)) {
      arguments->extract = true;
    } else if (options && (std::strcmp(argument, "--diff") == 0 ||
                           std::strcmp(argument, "-d") == 0)) {
      arguments->diff = true;
    } else if (options && std::strcmp(argument, "-v") == 0) {
      arguments->verbose = true;
    } else if (options && std::strncmp(argument, "--like=", 7) == 0) {
      if (arguments->like != nullptr) return UsageError("--like given twice");
      if (argument[7] == 0) return UsageError("--like needs the original archive");
      arguments->like = argument + 7;
    } else if (options && std::strcmp(argument, "--like") == 0) {
      if (i + 1 == argc) return UsageError("--like needs the original archive");
      if (arguments->like != nullptr) return UsageError("--like given twice");
      arguments->like = argv[++i];
    } else if (options && argument[0] == '-' && argument[1] != 0) {
      return UsageError("unknown option");
    } else {
      arguments->positional.push_back(argument);
    }
  }
  if (arguments->help) return ExitDone;
  const std::size_t count = arguments->positional.size();
  const bool others = arguments->like != nullptr || arguments->add ||
                      arguments->list;
  if (arguments->extract || arguments->diff) {
    if (arguments->extract && arguments->diff) {
      return UsageError("--extract and --diff go alone");
    }
    if (others) return UsageError("--extract and --diff take no other mode");
    if (count < 2 || (arguments->diff && count > 2)) {
      return UsageError("give the archive and the directory");
    }
    if (arguments->positional[1][0] == 0) {
      return UsageError("the directory may not be empty");
    }
    return ExitDone;
  }
  if (arguments->verbose) return UsageError("-v goes with --extract");
  if (count > 2) return UsageError("too many arguments");
  if (arguments->list) {
    if (arguments->like != nullptr || arguments->add) {
      return UsageError("--list takes no other option");
    }
    if (count != 1) {
      return UsageError("--list takes one archive");
    }
    return ExitDone;
  }
  if (arguments->add && arguments->like == nullptr) {
    return UsageError("--add goes with --like");
  }
  if (count != 2) {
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
  if (arguments.extract) {
    ExtractRequest request;
    request.archive = arguments.positional[0];
    request.dir = arguments.positional[1];
    request.names.assign(arguments.positional.begin() + 2,
                         arguments.positional.end());
    request.verbose = arguments.verbose;
    request.progress = platform::ErrorOutputIsTerminal();
    return ExtractTree(request) ? ExitDone : ExitFailed;
  }
  if (arguments.diff) {
    return DiffTree(arguments.positional[0], arguments.positional[1]);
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
