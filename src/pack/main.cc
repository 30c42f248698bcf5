// arcpack: writes, repacks and lists archives of the format arcunpack reads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/control_escape.h"
#include "common/texts.h"
#include "pack/diff_tree.h"
#include "pack/extract_tree.h"
#include "pack/extract_workers.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"
#include "platform/console.h"
#include "platform/tree.h"
#include "platform/workers.h"

namespace {

// The statuses main gives by itself; a diff run returns the result of DiffTree instead.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// More writers than this gain nothing measurable on any machine measured.
constexpr int DefaultJobs = 8;

// A number of writers: 1 to MaxJobs, nothing else; 0 when it is none.
int JobsFrom(const char* text) {
  // The first digit may not be 0, so "0", "08", "+4" and an empty text are all refused.
  if (*text < '1' || *text > '9') return 0;
  int jobs = 0;
  for (const char* digit = text; *digit != 0; ++digit) {
    if (*digit < '0' || *digit > '9') return 0;
    jobs = jobs * 10 + (*digit - '0');
    // Tested after each digit, so a long row of digits is refused before the int can overflow.
    if (jobs > MaxJobs) return 0;
  }
  return jobs;
}

// Parsing first records what was given; which options go together is judged after the last
// argument, so their order on the command line does not matter. The pointers lead into argv and
// are not copies.
struct Arguments {
  bool help = false;
  bool version = false;
  bool list = false;
  bool add = false;
  bool extract = false;
  bool diff = false;
  bool verbose = false;
  int jobs = 0;  // 0: as many writers as processors, at most DefaultJobs
  const char* like = nullptr;
  std::vector<const char*> positional;
};

// "arcpack: WHY", or "arcpack: WHY: ARGUMENT", then the usage.
int UsageError(const char* why, const char* argument = nullptr) {
  if (argument == nullptr) {
    ReportFailure(nullptr, why);
  } else {
    // The argument is echoed with its control bytes escaped, so that it cannot steer the terminal.
    char shown[EscapedCapacity(platform::NativePathLimit)];
    EscapeControlBytes(argument, shown, sizeof shown);
    // The 64 extra bytes hold the reason and the colon; snprintf cuts a longer text short instead
    // of overrunning.
    char text[sizeof shown + 64];
    std::snprintf(text, sizeof text, "%s: %s", why, shown);
    ReportFailure(nullptr, text);
  }
  platform::WriteErrorText(PackUsageText);
  return ExitUsage;
}

// Returns ExitDone when the arguments make sense, else the usage error.
int ParseArguments(int argc, char** argv, Arguments* arguments) {
  // Turns false at the first "--". After that each argument is positional, a second "--" included,
  // which lets a path begin with a dash.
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
    } else if (options && (std::strcmp(argument, "--extract") == 0 ||
                           std::strcmp(argument, "-x") == 0)) {
      arguments->extract = true;
    } else if (options && (std::strcmp(argument, "--diff") == 0 ||
                           std::strcmp(argument, "-d") == 0)) {
      arguments->diff = true;
    } else if (options && std::strcmp(argument, "-v") == 0) {
      arguments->verbose = true;
    } else if (options && (std::strncmp(argument, "--jobs=", 7) == 0 ||
                           (std::strncmp(argument, "-j", 2) == 0 &&
                            argument[2] != 0))) {
      // The second character tells the forms apart: the number starts at index 2 in "-j4" and at
      // index 7 in "--jobs=4".
      const char* number = argument[1] == 'j' ? argument + 2 : argument + 7;
      arguments->jobs = JobsFrom(number);
      // JobsFrom's 0 is refused here, which leaves 0 in the field to mean that no number was
      // given.
      if (arguments->jobs == 0) return UsageError(JobsNumberText, number);
    } else if (options && (std::strcmp(argument, "-j") == 0 ||
                           std::strcmp(argument, "--jobs") == 0)) {
      // Checked before the index moves on, so that argv is not read past its last argument. The
      // next argument is taken as the number whatever it looks like: "-j -v" fails on "-v".
      if (i + 1 == argc) return UsageError(JobsNumberText);
      arguments->jobs = JobsFrom(argv[++i]);
      if (arguments->jobs == 0) return UsageError(JobsNumberText, argv[i]);
    } else if (options && std::strncmp(argument, "--like=", 7) == 0) {
      // Both spellings of the option share this field, so giving one of each is also caught as a
      // repeat.
      if (arguments->like != nullptr) return UsageError(LikeTwiceText);
      if (argument[7] == 0) return UsageError(LikeNeedsOriginalText);
      arguments->like = argument + 7;
    } else if (options && std::strcmp(argument, "--like") == 0) {
      if (i + 1 == argc) return UsageError(LikeNeedsOriginalText);
      if (arguments->like != nullptr) return UsageError(LikeTwiceText);
      // Taken as the original even if it begins with a dash.
      arguments->like = argv[++i];
    } else if (options && argument[0] == '-' && argument[1] != 0) {
      // Short options cannot be joined: "-xv" ends here. A lone "-" does not, and becomes a
      // positional argument.
      return UsageError(UnknownOptionText, argument);
    } else {
      arguments->positional.push_back(argument);
    }
  }
  // Help and version skip the checks on combinations and counts below, but an unknown option or a
  // bad number has already failed in the loop.
  if (arguments->help || arguments->version) return ExitDone;
  const std::size_t count = arguments->positional.size();
  const bool others = arguments->like != nullptr || arguments->add ||
                      arguments->list;
  if (arguments->extract || arguments->diff) {
    if (arguments->extract && arguments->diff) {
      return UsageError(ExtractWithDiffText);
    }
    if (others) return UsageError(ExtractAloneText);
    if (arguments->diff && arguments->jobs != 0) {
      return UsageError(JobsWithExtractText);
    }
    // Both need an archive and a directory. Extraction takes further arguments as entry names; a
    // diff takes none.
    if (count < 2 || (arguments->diff && count > 2)) {
      return UsageError(GiveArchiveAndDirText);
    }
    if (arguments->positional[1][0] == 0) return UsageError(EmptyDirText);
    return ExitDone;
  }
  // Neither extraction nor a diff was asked for from here on, so a number of writers or -v has no
  // use and is refused.
  if (arguments->jobs != 0) return UsageError(JobsWithExtractText);
  if (arguments->verbose) return UsageError(VerboseWithExtractText);
  if (count > 2) return UsageError(TooManyArgumentsText);
  if (arguments->list) {
    if (arguments->like != nullptr || arguments->add) {
      return UsageError(ListAloneText);
    }
    if (count != 1) {
      return UsageError(ListOneArchiveText);
    }
    return ExitDone;
  }
  // Adding needs an original to add to, so it is refused without one. ParseArguments thus never
  // lets main reach PackDirectory with this flag set.
  if (arguments->add && arguments->like == nullptr) {
    return UsageError(AddWithLikeText);
  }
  if (count != 2) {
    return UsageError(GiveDirectoryAndArchiveText);
  }
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const int usage = ParseArguments(argc, argv, &arguments);
  // The reason and the usage text are already out by now.
  if (usage != ExitDone) return usage;
  // Version is tested first and so wins when help is asked for too.
  if (arguments.version) {
    char line[64];
    std::snprintf(line, sizeof line, PackVersionFormat, ARCUNPACK_VERSION);
    platform::WriteOutputText(line);
    platform::WriteOutputText(LicenseLine);
    return ExitDone;
  }
  if (arguments.help) {
    platform::WriteConsoleText(PackUsageText);
    platform::WriteConsoleText(PackHelpText);
    return ExitDone;
  }
  if (arguments.extract) {
    ExtractRequest request;
    request.archive = arguments.positional[0];
    request.dir = arguments.positional[1];
    // ParseArguments made sure of two positional arguments. With exactly two this range is empty,
    // which stands for every entry.
    request.names.assign(arguments.positional.begin() + 2,
                         arguments.positional.end());
    request.verbose = arguments.verbose;
    // Without a number, 4 processors give 4 writers and 16 give 8. A number that was given is not
    // held to DefaultJobs, only to MaxJobs.
    request.jobs = arguments.jobs != 0
                       ? arguments.jobs
                       : std::min(platform::ProcessorCount(), DefaultJobs);
    // Asks about standard error, where the bar goes, since standard output carries the names of
    // written files under -v.
    request.progress = platform::TakesProgress(platform::Channel::Error);
    return ExtractTree(request) ? ExitDone : ExitFailed;
  }
  if (arguments.diff) {
    // Passed on as the exit status unchanged, not mapped to done or failed as the other results
    // are.
    return DiffTree(arguments.positional[0], arguments.positional[1]);
  }
  bool done;
  if (arguments.list) {
    done = ListArchive(arguments.positional[0]);
  } else {
    // Packing asks about standard output here, unlike extraction.
    const bool progress = platform::TakesProgress(platform::Channel::Output);
    const char* root = arguments.positional[0];
    const char* target = arguments.positional[1];
    done = arguments.like == nullptr
               ? PackDirectory(root, target, progress)
               : RepackLike(arguments.like, root, target, arguments.add,
                            progress);
  }
  return done ? ExitDone : ExitFailed;
}
