// SPDX-License-Identifier: MIT
// arcpack: writes, repacks, lists, tests, unpacks and compares archives of
// the format arcunpack reads, with the command line of tar.
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arcpack/diff_mode.h"
#include "arcpack/extract_mode.h"
#include "arcpack/json_printer.h"
#include "arcpack/list_mode.h"
#include "arcpack/terminal_printer.h"
#include "common/control_escape.h"
#include "common/name_filter.h"
#include "common/report.h"
#include "common/run_totals.h"
#include "common/texts.h"
#include "pack/pack_run.h"
#include "pack/pack_table.h"
#include "platform/console.h"
#include "platform/native_names.h"
#include "platform/standard_streams.h"
#include "platform/streams.h"
#include "platform/workers.h"
#include "unpack/selected_entries.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// More writers than this gain nothing measurable on any machine measured.
constexpr int DefaultJobs = 8;
// Far past the levels of any name; only keeps the count from overflowing.
constexpr int MaxStripLevels = 100000;

// A number of writers: 1 to MaxJobs, nothing else; 0 when it is none.
int JobsFrom(const char* text) {
  if (*text < '1' || *text > '9') return 0;
  int jobs = 0;
  for (const char* digit = text; *digit != 0; ++digit) {
    if (*digit < '0' || *digit > '9') return 0;
    jobs = jobs * 10 + (*digit - '0');
    if (jobs > unpack::MaxJobs) return 0;
  }
  return jobs;
}

enum class Mode { Pack, List, Test, Extract, Diff };

// The options checked against each other and the mode; a bit each in
// Arguments::flags, set as the option is taken.
enum class Flag {
  Help,
  Version,
  Verbose,
  Quiet,
  NullEnded,         // -0
  Json,
  Add,
  Prune,
  ToStandardOutput,  // -O
  OldFilesGiven,     // -k or --skip-old-files
  Dereference,
  // Names taken as they are, and paths as -x writes them.
  NoWildcards,
  Slashes,
  Totals,
  // Options with an argument, for the checks; the argument is kept apart.
  Like,
  Jobs,
  StripLevels,
  Directory,  // -C
  FilesFrom,  // -T
  // No option: standard input named more than once (ARCHIVE -, -T -),
  // checked in its place among the options.
  InputTwice,
};

struct Arguments {
  Mode mode = Mode::Pack;
  unsigned modesGiven = 0;  // a bit per Mode
  unsigned flags = 0;       // a bit per Flag
  int jobs = 0;  // 0: as many writers as processors, at most DefaultJobs
  unpack::OldFiles oldFiles = unpack::OldFiles::Replace;
  common::NameFilter filter;
  const char* like = nullptr;
  const char* directory = nullptr;  // -C
  const char* file = nullptr;       // -f: the archive, out of the words
  int stripLevels = -1;             // --strip-components; -1: not given
  std::vector<const char*> positional;
  std::vector<const char*> filesFrom;  // -T, in the order given

  bool Has(Flag flag) const {
    return (flags & (1u << static_cast<unsigned>(flag))) != 0;
  }
  void Set(Flag flag) { flags |= 1u << static_cast<unsigned>(flag); }
  bool HasAny(unsigned mask) const { return (flags & mask) != 0; }
};

// Long options without a short form.
enum LongOnly { OptionVersion = 256, OptionTest, OptionAdd, OptionLike,
                OptionJson, OptionPrune, OptionExclude, OptionExcludeVcs,
                OptionExcludeBackups, OptionSkipOldFiles, OptionDereference,
                OptionNoWildcards, OptionSlashes, OptionStripComponents,
                OptionTotals };

const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, OptionVersion},
    {"list", no_argument, nullptr, 't'},
    {"test", no_argument, nullptr, OptionTest},
    {"extract", no_argument, nullptr, 'x'},
    {"diff", no_argument, nullptr, 'd'},
    {"directory", required_argument, nullptr, 'C'},
    {"jobs", required_argument, nullptr, 'j'},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"null", no_argument, nullptr, '0'},
    {"json", no_argument, nullptr, OptionJson},
    {"like", required_argument, nullptr, OptionLike},
    {"add", no_argument, nullptr, OptionAdd},
    {"prune", no_argument, nullptr, OptionPrune},
    {"exclude", required_argument, nullptr, OptionExclude},
    {"exclude-vcs", no_argument, nullptr, OptionExcludeVcs},
    {"exclude-backups", no_argument, nullptr, OptionExcludeBackups},
    {"to-stdout", no_argument, nullptr, 'O'},
    {"keep-old-files", no_argument, nullptr, 'k'},
    {"skip-old-files", no_argument, nullptr, OptionSkipOldFiles},
    // tar's -h too, but here -h has always been --help.
    {"dereference", no_argument, nullptr, OptionDereference},
    // Names as they are; --null also separates the names -T reads.
    {"files-from", required_argument, nullptr, 'T'},
    {"no-wildcards", no_argument, nullptr, OptionNoWildcards},
    {"slashes", no_argument, nullptr, OptionSlashes},
    // tar's spellings.
    {"create", no_argument, nullptr, 'c'},
    {"file", required_argument, nullptr, 'f'},
    {"strip-components", required_argument, nullptr, OptionStripComponents},
    {"totals", no_argument, nullptr, OptionTotals},
    {nullptr, 0, nullptr, 0},
};
// A leading ':' has a missing argument told apart from an unknown option,
// and keeps getopt's own messages, which show bytes raw, off the terminal.
const char ShortOptions[] = ":htxdC:j:vq0OkT:cf:";

std::string Escaped(const char* text) {
  std::vector<char> shown(common::EscapedCapacity(std::strlen(text)));
  common::EscapeControlBytes(text, shown.data(), shown.size());
  return shown.data();
}

// "arcpack: WHY", or "arcpack: WHY: ARGUMENT", then where the usage is:
// the reason stays the last thing on the screen, not nine lines above it.
int UsageError(const char* why, const char* argument = nullptr) {
  if (argument == nullptr) {
    common::ReportFailure(nullptr, why);
  } else {
    common::ReportFailure(nullptr, (why + (": " + Escaped(argument))).c_str());
  }
  platform::WriteErrorText(common::TryHelpText);
  return ExitUsage;
}

// --strip-components: a count of levels, digits alone; -1 when it is none.
int LevelsFrom(const char* text) {
  if (*text == 0) return -1;
  int levels = 0;
  for (const char* digit = text; *digit != 0; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    levels = levels * 10 + (*digit - '0');
    if (levels > MaxStripLevels) return -1;
  }
  return levels;
}

// The length of the name in "--name" or "--name=value".
std::size_t LongNameLength(const char* word) {
  std::size_t length = 0;
  while (word[2 + length] != 0 && word[2 + length] != '=') ++length;
  return length;
}

// The long options that `word` ("--pre" or "--pre=...") is a prefix of.
std::vector<const char*> LongCandidates(const char* word) {
  const char* name = word + 2;
  const std::size_t length = LongNameLength(word);
  std::vector<const char*> found;
  for (const option& o : LongOptions) {
    if (o.name != nullptr && std::strncmp(o.name, name, length) == 0) {
      found.push_back(o.name);
    }
  }
  return found;
}

// An option getopt did not take: unknown, ambiguous, or without the
// argument it needs.
int OptionError(int result, const char* word) {
  const bool isLong = std::strncmp(word, "--", 2) == 0;
  // Some runtimes take a long option given an argument it does not take
  // for one missing its argument: the word tells which it was.
  const bool givenOne = isLong && word[2 + LongNameLength(word)] == '=';
  if (result == ':' && !givenOne) {
    if (optopt == OptionLike) return UsageError(common::LikeNeedsOriginalText);
    if (optopt == OptionExclude)
      return UsageError(common::ExcludeNeedsPatternText);
    if (optopt == 'j') return UsageError(common::JobsNumberText);
    if (optopt == 'T') return UsageError(common::FilesFromNeedsFileText);
    if (optopt == 'f') return UsageError(common::FileNeedsArchiveText);
    if (optopt == OptionStripComponents)
      return UsageError(common::StripLevelsText);
    return UsageError(common::DirectoryNeedsNameText);
  }
  if (isLong) {
    const std::vector<const char*> found = LongCandidates(word);
    const std::size_t length = LongNameLength(word);
    for (const char* name : found) {
      if (std::strlen(name) == length) {
        // A long option that takes no argument, given one.
        return UsageError(common::OptionTakesNoArgumentText, word);
      }
    }
    if (found.size() > 1) {
      std::string all = Escaped(word) + " could be";
      for (const char* name : found) all += std::string(" --") + name;
      return UsageError(common::AmbiguousOptionText, all.c_str());
    }
    if (found.size() == 1)
      return UsageError(common::OptionTakesNoArgumentText, word);
    return UsageError(common::UnknownOptionText, word);
  }
  const char shown[] = {'-', static_cast<char>(optopt), 0};
  return UsageError(common::UnknownOptionText, optopt == 0 ? word : shown);
}

constexpr unsigned Bit(Mode mode) { return 1u << static_cast<unsigned>(mode); }

void SetMode(Arguments* arguments, Mode mode) {
  arguments->modesGiven |= Bit(mode);
  arguments->mode = mode;
}

// What the options say, before the words are looked at.
int ParseOptions(int argc, char** argv, Arguments* arguments) {
  opterr = 0;
  for (;;) {
    const int previous = optind;
    const int result =
        getopt_long(argc, argv, ShortOptions, LongOptions, nullptr);
    if (result == -1) break;
    switch (result) {
      case 'h': arguments->Set(Flag::Help); break;
      case OptionVersion: arguments->Set(Flag::Version); break;
      case 't': SetMode(arguments, Mode::List); break;
      case OptionTest: SetMode(arguments, Mode::Test); break;
      case 'x': SetMode(arguments, Mode::Extract); break;
      case 'c': SetMode(arguments, Mode::Pack); break;
      case 'f':
        if (arguments->file != nullptr)
          return UsageError(common::FileTwiceText);
        if (optarg[0] == 0) return UsageError(common::FileNeedsArchiveText);
        arguments->file = optarg;
        break;
      case OptionStripComponents:
        arguments->stripLevels = LevelsFrom(optarg);
        if (arguments->stripLevels < 0) {
          return UsageError(common::StripLevelsText, optarg);
        }
        arguments->Set(Flag::StripLevels);
        break;
      case OptionTotals: arguments->Set(Flag::Totals); break;
      case 'd': SetMode(arguments, Mode::Diff); break;
      case 'C':
        if (arguments->directory != nullptr) {
          return UsageError(common::DirectoryTwiceText);
        }
        if (optarg[0] == 0) return UsageError(common::EmptyDirText);
        arguments->directory = optarg;
        arguments->Set(Flag::Directory);
        break;
      case 'j':
        arguments->jobs = JobsFrom(optarg);
        if (arguments->jobs == 0)
          return UsageError(common::JobsNumberText, optarg);
        arguments->Set(Flag::Jobs);
        break;
      case 'O': arguments->Set(Flag::ToStandardOutput); break;
      case 'k':
      case OptionSkipOldFiles:
        if (arguments->Has(Flag::OldFilesGiven)) {
          return UsageError(common::OldFilesTwiceText);
        }
        arguments->Set(Flag::OldFilesGiven);
        arguments->oldFiles =
            result == 'k' ? unpack::OldFiles::Keep : unpack::OldFiles::Skip;
        break;
      case 'v': arguments->Set(Flag::Verbose); break;
      case 'q': arguments->Set(Flag::Quiet); break;
      case '0': arguments->Set(Flag::NullEnded); break;
      case OptionJson: arguments->Set(Flag::Json); break;
      case OptionAdd: arguments->Set(Flag::Add); break;
      case OptionPrune: arguments->Set(Flag::Prune); break;
      case OptionDereference: arguments->Set(Flag::Dereference); break;
      case OptionExclude:
        if (optarg[0] == 0) return UsageError(common::ExcludeNeedsPatternText);
        arguments->filter.Exclude(optarg);
        break;
      case OptionExcludeVcs:
        arguments->filter.ExcludeVersionControl();
        break;
      case OptionExcludeBackups:
        arguments->filter.ExcludeBackups();
        break;
      case 'T':
        if (optarg[0] == 0) return UsageError(common::FilesFromNeedsFileText);
        arguments->filesFrom.push_back(optarg);
        arguments->Set(Flag::FilesFrom);
        break;
      case OptionNoWildcards: arguments->Set(Flag::NoWildcards); break;
      case OptionSlashes: arguments->Set(Flag::Slashes); break;
      case OptionLike:
        if (arguments->like != nullptr)
          return UsageError(common::LikeTwiceText);
        if (optarg[0] == 0) return UsageError(common::LikeNeedsOriginalText);
        arguments->like = optarg;
        arguments->Set(Flag::Like);
        break;
      default: {
        // The word getopt stopped at: the one before optind, unless it is
        // still inside a cluster of short options.
        const int at = optind > previous ? optind - 1 : previous;
        return OptionError(result, at < argc ? argv[at] : "");
      }
    }
  }
  for (int i = optind; i < argc; ++i) arguments->positional.push_back(argv[i]);
  return ExitDone;
}

// --- Names taken as they are: -T, --no-wildcards; and --slashes ---------------

bool IsStandardStream(const char* word);

// How many of ARCHIVE and the -T files are standard input, which can be
// read once.
int StandardInputReaders(const Arguments& arguments) {
  int readers = !arguments.positional.empty() &&
                arguments.mode != Mode::Pack &&
                IsStandardStream(arguments.positional[0]);
  for (const char* file : arguments.filesFrom) {
    readers += IsStandardStream(file);
  }
  return readers;
}

// A NAME word: a pattern, or with --no-wildcards a name.
void SelectWord(Arguments* arguments, const char* word) {
  if (arguments->Has(Flag::NoWildcards)) {
    arguments->filter.SelectName(word);
  } else {
    arguments->filter.Select(word);
  }
}

// The names of each -T file, into the filter; false, told, when one could
// not be read. "-" is standard input, copied first as an archive is.
bool ReadNameLists(Arguments* arguments) {
  for (const char* file : arguments->filesFrom) {
    char spooled[platform::NativePathLimit];
    const char* path = file;
    int error = 0;
    if (IsStandardStream(file)) {
      if (!platform::SpoolStandardInput(spooled, sizeof spooled, &error)) {
        common::ReportFailureWithReason(common::StandardInputWhat,
                                        common::CannotCopyInputText, error);
        return false;
      }
      path = spooled;
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
      common::ReportFailureWithReason(file, common::CannotReadNamesText, errno);
      return false;
    }
    // Read straight into the list: a 64 KiB buffer on the stack was probed
    // page by page on every run, -T or not, and counted in the peak memory.
    std::string list;
    constexpr std::size_t Chunk = 65536;
    for (std::size_t got = Chunk; got == Chunk;) {
      const std::size_t had = list.size();
      list.resize(had + Chunk);
      got = std::fread(&list[had], 1, Chunk, stream);
      list.resize(had + got);
    }
    const bool failed = std::ferror(stream) != 0;
    error = errno;
    std::fclose(stream);
    if (failed) {
      common::ReportFailureWithReason(
          IsStandardStream(file) ? common::StandardInputWhat : file,
          common::CannotReadNamesText, error);
      return false;
    }
    arguments->filter.SelectNameList(list, arguments->Has(Flag::NullEnded));
  }
  return true;
}

// --------------------------------------------------------------------------------

// --- The options' modes and conflicts ----------------------------------------

template <typename... Modes>
constexpr unsigned In(Modes... modes) {
  return (0u | ... | Bit(modes));
}
constexpr unsigned AnyMode =
    In(Mode::Pack, Mode::List, Mode::Test, Mode::Extract, Mode::Diff);

template <typename... Flags>
constexpr unsigned With(Flags... flags) {
  return (0u | ... | (1u << static_cast<unsigned>(flags)));
}

// A packing option in another mode is told what that mode takes.
constexpr const char* ModesOwnText = nullptr;

const char* NoOtherOptionText(Mode mode) {
  return mode == Mode::Extract || mode == Mode::Diff ? common::ExtractAloneText
                                                     : common::ListAloneText;
}

// An option, the modes it goes with, and the options it cannot be given
// with.
struct OptionRule {
  Flag option;
  unsigned modes;
  const char* outside;  // given in a mode not among them
  unsigned conflicts = 0;
  const char* together = nullptr;  // given with one of the conflicts
  unsigned unless = 0;  // given with one of these, the row does not apply
};

// The first row that refuses a command line tells it, a row's modes before
// its conflicts: the order of the rows is the order of precedence of the
// usage errors.
const OptionRule OptionRules[] = {
    {Flag::Like, In(Mode::Pack), ModesOwnText},
    {Flag::Add, In(Mode::Pack), ModesOwnText},
    {Flag::Prune, In(Mode::Pack), ModesOwnText},
    {Flag::Dereference, In(Mode::Pack), ModesOwnText},
    {Flag::ToStandardOutput, In(Mode::Extract), common::ExtractOnlyText,
     With(Flag::Directory, Flag::OldFilesGiven, Flag::Verbose, Flag::Jobs),
     common::ToStandardOutputAloneText},
    {Flag::OldFilesGiven, In(Mode::Extract), common::ExtractOnlyText},
    {Flag::Jobs, In(Mode::Extract), common::JobsWithExtractText},
    {Flag::StripLevels, In(Mode::Extract, Mode::Diff),
     common::StripWithExtractText},
    {Flag::Totals, In(Mode::Pack, Mode::Extract),
     common::TotalsWithWritingText},
    // Before -v's own row: -d -v -q is told that -v and -q go alone.
    {Flag::Quiet, AnyMode, nullptr, With(Flag::Verbose),
     common::VerboseWithQuietText},
    {Flag::Verbose, AnyMode & ~In(Mode::Diff), common::VerboseWithDiffText},
    // With -T, --null separates its names instead, in any mode that reads
    // them.
    {Flag::NullEnded, In(Mode::List), common::ListFormsGoWithListText,
     With(Flag::Json), common::NullOrJsonText, With(Flag::FilesFrom)},
    // -x --json tells its events on standard output, which -O takes.
    {Flag::Json, In(Mode::List, Mode::Test, Mode::Extract),
     common::JsonGoesWithText, With(Flag::ToStandardOutput),
     common::JsonGoesWithText},
    {Flag::FilesFrom, AnyMode & ~In(Mode::Pack), common::NamesGoWithModesText},
    {Flag::NoWildcards, AnyMode & ~In(Mode::Pack),
     common::NamesGoWithModesText},
    {Flag::Slashes, In(Mode::List), common::SlashesGoWithListText,
     With(Flag::Json), common::SlashesGoWithListText},
    {Flag::InputTwice, 0, common::StandardInputOnceText},
    {Flag::Directory, In(Mode::Extract, Mode::Diff),
     common::DirectoryGoesWithExtractText},
};

// Returns ExitDone when the words fit the mode, else the usage error.
int CheckArguments(Arguments* arguments) {
  if (arguments->Has(Flag::Help) || arguments->Has(Flag::Version)) {
    return ExitDone;
  }
  // -f takes the archive out of the words: the rest mean what they mean
  // after it, and for packing DIR alone is left.
  std::vector<const char*>& words = arguments->positional;
  if (arguments->file != nullptr) {
    if (arguments->mode == Mode::Pack) {
      words.push_back(arguments->file);
    } else {
      words.insert(words.begin(), arguments->file);
    }
  }
  const std::size_t count = words.size();
  const Mode mode = arguments->mode;
  const bool packing = mode == Mode::Pack;
  const bool unpacking = mode == Mode::Extract || mode == Mode::Diff;
  const unsigned given = arguments->modesGiven;
  if ((given & (given - 1)) != 0) {
    const unsigned unpackers = Bit(Mode::Extract) | Bit(Mode::Diff);
    if ((given & unpackers) == unpackers) {
      return UsageError(common::ExtractWithDiffText);
    }
    return UsageError((given & unpackers) != 0 ? common::ExtractAloneText
                                               : common::OneModeText);
  }
  if (StandardInputReaders(*arguments) > 1) arguments->Set(Flag::InputTwice);
  for (const OptionRule& rule : OptionRules) {
    if (!arguments->Has(rule.option) || arguments->HasAny(rule.unless)) {
      continue;
    }
    if ((rule.modes & Bit(mode)) == 0) {
      const char* why = rule.outside;
      if (why == ModesOwnText) why = NoOtherOptionText(mode);
      return UsageError(why);
    }
    if (arguments->HasAny(rule.conflicts)) return UsageError(rule.together);
  }
  if (unpacking) {
    if (count == 0) return UsageError(common::GiveArchiveText);
    if (arguments->directory == nullptr &&
        !arguments->Has(Flag::ToStandardOutput) && count >= 2 &&
        arguments->positional[1][0] == 0) {
      return UsageError(common::EmptyDirText);
    }
    return ExitDone;
  }
  if (!packing) {
    if (count == 0) {
      return UsageError(mode == Mode::Test ? common::TestOneArchiveText
                                           : common::ListOneArchiveText);
    }
    for (std::size_t i = 1; i < count; ++i) {
      SelectWord(arguments, arguments->positional[i]);
    }
    return ExitDone;
  }
  if (count > 2) return UsageError(common::TooManyArgumentsText);
  if (arguments->Has(Flag::Add) && arguments->like == nullptr) {
    return UsageError(common::AddWithLikeText);
  }
  if (arguments->Has(Flag::Prune) && arguments->like == nullptr) {
    return UsageError(common::PruneWithLikeText);
  }
  if (count != 2) {
    return UsageError(arguments->file != nullptr
                          ? common::GiveDirectoryText
                          : common::GiveDirectoryAndArchiveText);
  }
  return ExitDone;
}

bool IsStandardStream(const char* word) { return std::strcmp(word, "-") == 0; }

// The archive to read, or --like's original: standard input is copied to
// a file first, since entries are read by their offsets, in any order.
// ExitDone, or the status to end with.
int ArchiveToRead(const char* word, std::string* path) {
  if (!IsStandardStream(word)) {
    *path = word;
    return ExitDone;
  }
  // What is typed there is no archive, and the run would wait for an end
  // of input that a user does not know to give.
  if (platform::IsTerminal(platform::Channel::Input)) {
    common::ReportFailure(nullptr, common::InputIsTerminalText);
    return ExitUsage;
  }
  char spooled[platform::NativePathLimit];
  int error = 0;
  if (!platform::SpoolStandardInput(spooled, sizeof spooled, &error)) {
    common::ReportFailureWithReason(common::StandardInputWhat,
                                    common::CannotCopyInputText, error);
    return ExitFailed;
  }
  *path = spooled;
  arcpack::ShowPathAs(spooled, "-");
  return ExitDone;
}

// The directory of -x and -d: -C's, else the word after ARCHIVE, else the
// current one; the words after it are NAMEs. With -O there is none.
std::size_t TakeDirectory(Arguments* arguments, const char** dir) {
  const std::vector<const char*>& words = arguments->positional;
  std::size_t firstName = 1;
  if (arguments->Has(Flag::ToStandardOutput)) {
    *dir = nullptr;
  } else if (arguments->directory != nullptr) {
    *dir = arguments->directory;
  } else if (words.size() >= 2) {
    *dir = words[1];
    firstName = 2;
  } else {
    *dir = ".";
  }
  for (std::size_t i = firstName; i < words.size(); ++i) {
    SelectWord(arguments, words[i]);
  }
  return firstName;
}

int RunExtract(Arguments& arguments, const std::string& archive,
               common::RunTotals* totals) {
  arcpack::ExtractRequest request;
  request.archive = archive.c_str();
  TakeDirectory(&arguments, &request.dir);
  request.filter = &arguments.filter;
  request.destination = arguments.Has(Flag::ToStandardOutput)
                            ? arcpack::Destination::StandardOutput
                            : arcpack::Destination::Tree;
  request.oldFiles = arguments.oldFiles;
  request.verbose = arguments.Has(Flag::Verbose);
  request.jobs = arguments.jobs != 0
                     ? arguments.jobs
                     : std::min(platform::ProcessorCount(), DefaultJobs);
  request.progress = platform::TakesProgress(platform::Channel::Error);
  request.json = arguments.Has(Flag::Json);
  request.quiet = arguments.Has(Flag::Quiet);
  request.stripLevels = std::max(arguments.stripLevels, 0);
  request.totals = totals;
  return ExtractTree(request) ? ExitDone : ExitFailed;
}

int RunDiff(Arguments& arguments, const std::string& archive) {
  const char* dir = nullptr;
  TakeDirectory(&arguments, &dir);
  return arcpack::DiffTree(archive.c_str(), dir, &arguments.filter,
                           std::max(arguments.stripLevels, 0));
}

int RunPack(const Arguments& arguments, common::RunTotals* totals) {
  pack::PackOptions options;
  options.filter = &arguments.filter;
  options.prune = arguments.Has(Flag::Prune);
  options.newFiles = arguments.Has(Flag::Add) ? pack::NewFiles::Append
                                              : pack::NewFiles::Refuse;
  options.outsideLinks = arguments.Has(Flag::Dereference)
                             ? pack::OutsideLinks::Follow
                             : pack::OutsideLinks::Refuse;
  options.totals = totals;
  const char* root = arguments.positional[0];
  const char* target = arguments.positional[1];
  if (IsStandardStream(target)) {
    if (platform::IsTerminal(platform::Channel::Output)) {
      common::ReportFailure(nullptr, common::OutputIsTerminalText);
      return ExitUsage;
    }
    target = nullptr;
  }
  arcpack::TerminalPrinter printer(
      target == nullptr ? arcpack::RunShown::PackToOutput
                        : arcpack::RunShown::Pack,
      arguments.Has(Flag::Verbose),
      platform::TakesProgress(platform::Channel::Error));
  options.events = &printer;
  if (arguments.like == nullptr) {
    return PackDirectory(root, target, options) ? ExitDone : ExitFailed;
  }
  // --like - reads the original from standard input, as ARCHIVE - does.
  std::string original;
  const int read = ArchiveToRead(arguments.like, &original);
  if (read != ExitDone) return read;
  return RepackLike(original.c_str(), root, target, options) ? ExitDone
                                                             : ExitFailed;
}

// --totals, as tar's line reads, with the count of entries after it.
void ShowTotals(const common::RunTotals& totals) {
  char line[128];
  std::snprintf(
      line, sizeof line, common::TotalsFormat,
      static_cast<unsigned long long>(totals.bytes), totals.entries,
      totals.entries == 1 ? common::ListOneEntry : common::ListEntries);
  platform::WriteErrorText(line);
}

int Run(Arguments& arguments) {
  if (arguments.Has(Flag::Version)) {
    char line[64];
    std::snprintf(line, sizeof line, common::PackVersionFormat,
                  ARCUNPACK_VERSION);
    platform::WriteOutputText(line);
    platform::WriteOutputText(common::LicenseLine);
    return ExitDone;
  }
  if (arguments.Has(Flag::Help)) {
    platform::WriteConsoleText(common::PackUsageText);
    platform::WriteConsoleText(common::PackHelpText);
    return ExitDone;
  }
  common::RunTotals totals;
  common::RunTotals* counting = arguments.Has(Flag::Totals) ? &totals : nullptr;
  if (arguments.mode == Mode::Pack) {
    const int status = RunPack(arguments, counting);
    if (totals.counted) ShowTotals(totals);
    return status;
  }
  if (!ReadNameLists(&arguments)) {
    // -d's status for trouble is 2.
    return arguments.mode == Mode::Diff ? ExitUsage : ExitFailed;
  }
  std::string archive;
  const int read = ArchiveToRead(arguments.positional[0], &archive);
  if (read != ExitDone) return read;
  switch (arguments.mode) {
    case Mode::Extract: {
      const int status = RunExtract(arguments, archive, counting);
      if (totals.counted) ShowTotals(totals);
      return status;
    }
    case Mode::Diff:
      return RunDiff(arguments, archive);
    case Mode::List: {
      arcpack::ListForm form = arcpack::ListForm::Lines;
      if (arguments.Has(Flag::NullEnded)) form = arcpack::ListForm::NullEnded;
      if (arguments.Has(Flag::Json)) form = arcpack::ListForm::Json;
      return ListArchive(archive.c_str(), form, arguments.Has(Flag::Slashes),
                         arguments.Has(Flag::Verbose), &arguments.filter)
                 ? ExitDone
                 : ExitFailed;
    }
    case Mode::Test: {
      arcpack::JsonPrinter json(arguments.Has(Flag::Quiet));
      return TestArchive(archive.c_str(), arguments.Has(Flag::Verbose),
                         &arguments.filter,
                         arguments.Has(Flag::Json) ? &json : nullptr)
                 ? ExitDone
                 : ExitFailed;
    }
    case Mode::Pack:
      break;
  }
  return ExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Once, before anything is matched or shown: only the terminal's encoding
  // (DisplayShowsOnlyAscii) follows it.
  std::setlocale(LC_CTYPE, "");
  arcpack::InstallReportLines();
  Arguments arguments;
  int usage = ParseOptions(argc, argv, &arguments);
  if (usage == ExitDone) usage = CheckArguments(&arguments);
  if (usage != ExitDone) return usage;
  arcpack::SetNotesQuiet(arguments.Has(Flag::Quiet));
  const int status = Run(arguments);
  // Output cut short is no success, whatever the mode thought of it.
  int error = 0;
  if (!platform::FinishStandardOutput(&error)) {
    common::ReportFailureWithReason(common::StandardOutputWhat,
                                    common::CannotWriteText, error);
    return ExitUsage;
  }
  return status;
}
