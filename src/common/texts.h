// SPDX-License-Identifier: MIT
// Every text a user of the two tools can see, in one place: arcunpack's
// console texts, as the Shift-JIS (code page 932) bytes it writes, and its
// alerts; arcpack's usage, progress lines, refusals and failures.
#pragma once

namespace common {

// --- arcunpack: the console ---------------------------------------------------

/// "\n読み出しファイル名を設定してください\nLoadFile--->"
constexpr const char* LoadFilePrompt =
    "\n"
    "\x93\xc7\x82\xdd\x8f\x6f\x82\xb5\x83\x74\x83\x40\x83\x43\x83\x8b"
    "\x96\xbc\x82\xf0\x90\xdd\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2"
    "\nLoadFile--->";

/// "\n保存先を設定してください\nSavePath--->"
constexpr const char* SavePathPrompt =
    "\n"
    "\x95\xdb\x91\xb6\x90\xe6\x82\xf0\x90\xdd\x92\xe8\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2"
    "\nSavePath--->";

/// "%d個のデータが見つかりました。\n何番目のデータから抽出をはじめますか？\n"
constexpr const char* CountLineFormat =
    "%d"
    "\x8c\xc2\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xaa\x8c\xa9\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42"
    "\n"
    "\x89\xbd\x94\xd4\x96\xda\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xa9"
    "\x82\xe7\x92\x8a\x8f\x6f\x82\xf0\x82\xcd\x82\xb6\x82\xdf\x82\xdc"
    "\x82\xb7\x82\xa9\x81\x48"
    "\n";

constexpr const char* ProgressLineFormat = "Loading : No.% 4d/% 4d -->%s\n";

// --- arcunpack: the alerts ----------------------------------------------------

constexpr const char* ErrorCaption = "Error";
constexpr const char* ArchiveErrorCaption = "Error!";

constexpr const char* MemoryFailedText = "Memory Failed!";
constexpr const char* FileNotFoundText = "File Not Found!";
constexpr const char* BrokenArchiveText = "Broken Archive!";
constexpr const char* TooManyEntriesText = "Too Many Entries!";
constexpr const char* PathTooLongText = "Path Too Long!";
constexpr const char* CopyBufferFailedText = "Memory Getter Is Failed!";
constexpr const char* WriteFailedText = "Write Failed!";
constexpr const char* BadSavePathText = "Bad Save Path!";
/// The archive path names a FIFO, a device or a directory.
constexpr const char* NotRegularArchiveText = "Not A Regular File!";
/// After the last slot, with the number of slots not extracted.
constexpr const char* NotExtractedFormat = "Entries Not Extracted: %d";

// --- Why an entry was not written whole (both tools) --------------------------
// arcunpack writes one line on standard error per such slot:
// "arcunpack: PATH: REASON\n", arcpack "arcpack: NAME: REASON\n". Which
// reason takes a detail after ": " (the system's own message, or the
// directory that could not be made) is EntryFaultText's table.
constexpr const char* NotExtractedLineFormat = "arcunpack: %s: %s\n";
/// A directory that could not be made, once, before the first entry below
/// it: "arcunpack: LEVEL: cannot make the directory: REASON".
constexpr const char* DirectoryNotMadeLineFormat =
    "arcunpack: %s: cannot make the directory: %s\n";
/// An entry whose file is one this run wrote for an earlier entry, whose
/// path takes the %s: the system takes both names for one file (the same
/// bytes, or another spelling: case, doubled separators, a "." level, and
/// on Windows trailing dots and blanks). The later one wins. arcunpack
/// writes "arcunpack: PATH: " before it, arcpack "arcpack: PATH: ".
constexpr const char* SameFileFormat =
    "the same file as %s, an earlier entry's; this entry's bytes replace it";
constexpr const char* SameFileLineFormat = "arcunpack: %s: %s\n";
constexpr const char* LeadsOutsideReason = "the name leads outside the save path";
constexpr const char* LinkInPathReason = "a symbolic link lies in its path";
constexpr const char* NotCreatedReason = "cannot create the file";
constexpr const char* IsArchiveReason = "the file would be the archive itself";
constexpr const char* WriteFailedReason = "the write failed";
constexpr const char* ArchiveShortReason = "the archive ends inside the entry";
constexpr const char* RangeReversedReason = "the range ends before it starts";
constexpr const char* ArchiveNotOpenedReason = "cannot open the archive";
constexpr const char* NoCopyBufferReason = "no copy buffer";
constexpr const char* ExistsReason = "a file is there already; it is kept";
constexpr const char* NameTooLongReason =
    "the name is longer than any path this system takes";
constexpr const char* ArchiveUnreadableReason = "the archive cannot be read";
constexpr const char* DirectoryNotMadeReason = "its directory was not made";

// --- arcunpack: its arguments ---------------------------------------------------

/// --version: the version the build gives, before the usage.
constexpr const char* UnpackVersionFormat = "arcunpack %s\n";

/// --help and --version: what the dialogue asks, and the way without it.
constexpr const char* UnpackUsageText =
    "usage: arcunpack\n"
    "       arcunpack --help | --version\n"
    "\n"
    "arcunpack asks three questions, in Japanese (code page 932), and reads\n"
    "one answer line for each from standard input:\n"
    "  LoadFile--->  the archive to read\n"
    "  SavePath--->  the directory to unpack into\n"
    "  then the number of the first entry to unpack, counted from 0\n"
    "and unpacks every entry from there to the last, one line per entry.\n"
    "\n"
    "To unpack without questions, as a script would:\n"
    "  arcpack -x ARCHIVE DIR\n"
    "\n"
    "Exit status: 1 when the run went through to its end, 0 when it ended\n"
    "early.\n";

/// Any other argument: the dialogue then runs as it would without it.
constexpr const char* UnpackArgumentsIgnoredText =
    "arcunpack: takes no arguments; it reads its answers from standard "
    "input (arcpack -x unpacks without questions)\n";

// --- arcpack ------------------------------------------------------------------
// Reports go to standard error as "arcpack: WHAT: TEXT", or "arcpack: TEXT".

constexpr const char* PackUsageText =
    "usage: arcpack [-v | -q] [--dereference] [--exclude=PATTERN]... DIR "
    "ARCHIVE\n"
    "       arcpack --like ORIGINAL [--add] [--prune] DIR ARCHIVE\n"
    "       arcpack -t | --list [-v] [-0 | --json] ARCHIVE [NAME...]\n"
    "       arcpack --test [-v] ARCHIVE [NAME...]\n"
    "       arcpack -x | --extract [-v] [-j N] [-k] ARCHIVE [DIR] [NAME...]\n"
    "       arcpack -x | --extract [-v] [-j N] [-k] -C DIR ARCHIVE [NAME...]\n"
    "       arcpack -x -O | --to-stdout ARCHIVE [NAME...]\n"
    "       arcpack -d | --diff ARCHIVE [DIR] [NAME...]\n"
    "       arcpack -c | --create [OPTION...] -f ARCHIVE DIR\n"
    "       arcpack -t | --list | --test [OPTION...] -f ARCHIVE [NAME...]\n"
    "       arcpack -x | -d [OPTION...] -f ARCHIVE [DIR] [NAME...]\n"
    "       arcpack --help | -h | --version\n";

constexpr const char* PackHelpText =
    "\n"
    "  DIR ARCHIVE        pack every file below DIR into a new ARCHIVE; - as\n"
    "                     ARCHIVE writes it to standard output\n"
    "  -c, --create       pack; what arcpack does when no mode is given\n"
    "  -f, --file=ARCHIVE\n"
    "                     the archive, in every mode, in tar's order: the\n"
    "                     words left are DIR for packing, NAMEs for --list\n"
    "                     and --test, [DIR] [NAME...] for -x and -d\n"
    "  --like ORIGINAL    keep ORIGINAL's header, lead bytes and entry order;\n"
    "                     take each entry from DIR where the file is there,\n"
    "                     from ORIGINAL otherwise; - reads ORIGINAL from\n"
    "                     standard input\n"
    "  --add              with --like: append files ORIGINAL does not hold\n"
    "  --prune            with --like: drop the entries of ORIGINAL that no\n"
    "                     file under DIR gives, each with a note\n"
    "  --exclude=PATTERN  leave out what the shell pattern matches, in\n"
    "                     packing, --list, --test, -x and -d (without a /,\n"
    "                     any level of a path: --exclude=\"*.swp\"); may be\n"
    "                     repeated\n"
    "  --exclude-vcs      leave out .git, .svn, .hg, CVS and the like\n"
    "  --exclude-backups  leave out editor leftovers: *~, #*#, .#*, .*.swp\n"
    "  --dereference      pack a link to a file outside DIR as that file;\n"
    "                     without it such a link is refused. Links inside\n"
    "                     DIR are always followed\n"
    "  -t, --list ARCHIVE [NAME...]\n"
    "                     list the entries (NAME: shell patterns, a directory\n"
    "                     taking all below it): number, offset, size, name,\n"
    "                     a backslash doubled, a byte that is no character\n"
    "                     as \\xHH; an entry whose bytes run past the end is\n"
    "                     told on standard error, exit 1\n"
    "  -0, --null         with --list: the names alone, each ended by a NUL\n"
    "  --json             with --list: one JSON object per entry and line\n"
    "                     with --extract or --test: one per event (written,\n"
    "                     kept, failed, done) instead of the lines and bar\n"
    "  --test ARCHIVE [NAME...]\n"
    "                     check the index, every entry's byte range and name\n"
    "                     without writing; one line per problem, exit 1 if any\n"
    "  -x, --extract ARCHIVE [DIR] [NAME...]\n"
    "                     unpack every entry, or those NAME gives (shell\n"
    "                     patterns over stored names with \\ or /, a\n"
    "                     directory taking all below it), into DIR (the\n"
    "                     current directory when not given), the same tree\n"
    "                     arcunpack makes. Exit 1 when an entry was not\n"
    "                     written\n"
    "  -O, --to-stdout    with -x: the entries' bytes to standard output, in\n"
    "                     archive order; no file is written\n"
    "  -k, --keep-old-files\n"
    "                     with -x: keep a file already there and say so\n"
    "                     (exit 1)\n"
    "  --skip-old-files   with -x: keep a file already there, silently\n"
    "  -j, --jobs=N       with --extract: N writers side by side (default:\n"
    "                     one per processor, at most 8); -j 1 is one stream\n"
    "  --strip-components=N\n"
    "                     with -x or -d: leave out the first N levels of each\n"
    "                     entry's name; an entry with no level left is skipped\n"
    "  --totals           with packing or -x: the bytes and entries written,\n"
    "                     on standard error at the end\n"
    "  -d, --diff ARCHIVE [DIR] [NAME...]\n"
    "                     show entries changed or missing under DIR, and files\n"
    "                     under DIR the archive lacks. Exit 0 none, 1 some,\n"
    "                     2 trouble\n"
    "  -T, --files-from=FILE\n"
    "                     with --list, --test, -x or -d: the names in FILE\n"
    "                     (- standard input), one a line, taken as they are,\n"
    "                     not as patterns, read as --list and -0 show them\n"
    "                     (\\\\ one backslash, \\xHH the byte HH); a FILE\n"
    "                     without a name takes every entry, as no NAME does;\n"
    "                     may be repeated\n"
    "  --null             with -T: the names are NUL-separated, as -0 writes\n"
    "                     them: arcpack -t -0 A | arcpack -x A D --null -T -\n"
    "  --no-wildcards     NAMEs on the command line are taken as -T takes\n"
    "                     its names; --exclude stays a pattern\n"
    "  --slashes          with --list: each entry as the path -x writes,\n"
    "                     with / between levels (--json: its \"path\")\n"
    "  -C, --directory=DIR\n"
    "                     with -x or -d: the directory; every word after\n"
    "                     ARCHIVE is then a NAME\n"
    "  -v, --verbose      show each file packed or written; with --list, the\n"
    "                     count of entries on standard error\n"
    "  -q, --quiet        leave out notes (what was left out and why)\n"
    "  --like=ORIGINAL    the same as --like ORIGINAL; -- ends the options\n"
    "  -h, --help         show this help\n"
    "  --version          show the version\n"
    "\n"
    "Short options combine (-xv); a long option may be cut to any prefix that\n"
    "names it alone (--ext). ARCHIVE - is standard input for -t, --test, -x\n"
    "and -d.\n"
    "\n"
    "Examples:\n"
    "  arcpack mods/data01 data01.arc          pack a tree\n"
    "  arcpack -cvf data01.arc mods/data01     the same as tar spells it, shown\n"
    "  arcpack -tvf data01.arc                 list the entries and count them\n"
    "  arcpack -xvf data01.arc -C mods/data01  unpack every entry, shown\n"
    "  arcpack -xf data01.arc --strip-components=1 -C flat\n"
    "                                          unpack without the first level\n"
    "  arcpack --like data01.arc mods/data01 new/data01.arc\n"
    "                                          repack like the original\n"
    "  arcpack --list data01.arc               list the entries\n"
    "  arcpack -t -0 data01.arc | xargs -0 -n1 echo\n"
    "                                          one name per command\n"
    "  arcpack --test data01.arc               check it is whole\n"
    "  arcpack -t data01.arc \"cg/*.bmp\"        list the pictures\n"
    "  arcpack --exclude-vcs --exclude-backups --like data01.arc --prune \\\n"
    "          mods/data01 new/data01.arc      repack the tree as it is now\n"
    "  arcpack --extract data01.arc mods/data01\n"
    "                                          unpack every entry\n"
    "  arcpack -xv -C mods/data01 data01.arc \"cg\\title.bmp\"\n"
    "                                          unpack one entry, shown\n"
    "  arcpack mods/data01 - | arcpack -t -    pack to a pipe, list from it\n"
    "  arcpack --diff data01.arc mods/data01   what was edited\n"
    "  arcpack -xO data01.arc readme.txt | less\n"
    "                                          read one entry\n"
    "  arcpack -xk -j 4 data01.arc mods/data01 \"cg/*\"\n"
    "                                          unpack the pictures not there\n"
    "                                          yet, four writers at once\n"
    "\n"
    "Stored names are the paths below DIR with backslashes, in code page 932.\n"
    "ARCHIVE is written beside itself first and replaces any old one only\n"
    "when complete; nothing is left behind when a file is refused.\n"
    "Exit status: 0 done, 1 refused or failed, 2 usage error.\n";

constexpr const char* PackReportPrefix = "arcpack: ";
/// --version: the version the build gives.
constexpr const char* PackVersionFormat = "arcpack %s\n";
/// The line after the version in each tool's --version text.
constexpr const char* LicenseLine =
    "Copyright (c) 2026 the arcunpack authors; MIT License, no warranty.\n";

// Usage errors: "arcpack: TEXT", or "arcpack: TEXT: ARGUMENT".
constexpr const char* UnknownOptionText = "unknown option";
constexpr const char* LikeNeedsOriginalText = "--like needs the original archive";
constexpr const char* LikeTwiceText = "--like given twice";
constexpr const char* TooManyArgumentsText = "too many arguments";
constexpr const char* ListAloneText = "--list takes no other option";
constexpr const char* ListOneArchiveText = "--list takes one archive";
constexpr const char* AddWithLikeText = "--add goes with --like";
constexpr const char* GiveDirectoryAndArchiveText =
    "give the directory and the archive";
constexpr const char* ExtractWithDiffText = "--extract and --diff go alone";
constexpr const char* ExtractAloneText =
    "--extract and --diff take no other mode";
constexpr const char* EmptyDirText = "the directory name is empty";
constexpr const char* JobsNumberText =
    "-j takes a number of writers from 1 to 32";
constexpr const char* JobsWithExtractText = "-j goes with --extract";
constexpr const char* ExtractOnlyText =
    "-O, -k and --skip-old-files go with --extract";
constexpr const char* ToStandardOutputAloneText =
    "-O writes no files: it takes no -C, -k, --skip-old-files, -v or -j";
constexpr const char* OldFilesTwiceText =
    "-k and --skip-old-files go alone";
constexpr const char* VerboseWithDiffText =
    "-v shows files written or packed; --diff shows every difference anyway";
constexpr const char* VerboseWithQuietText = "-v and -q go alone";
constexpr const char* OneModeText =
    "give one mode: --create, --list, --test, --extract or --diff";
constexpr const char* TestOneArchiveText = "--test takes one archive";
constexpr const char* GiveArchiveText = "give the archive";
constexpr const char* ListFormsGoWithListText =
    "-0 goes with --list (--null with -T too)";
constexpr const char* JsonGoesWithText =
    "--json goes with --list, --test or --extract (not with -O)";
constexpr const char* NullOrJsonText = "-0 and --json go alone";
constexpr const char* DirectoryGoesWithExtractText =
    "-C goes with --extract or --diff";
constexpr const char* DirectoryNeedsNameText = "-C needs a directory";
constexpr const char* ExcludeNeedsPatternText = "--exclude needs a pattern";
constexpr const char* PruneWithLikeText = "--prune goes with --like";
constexpr const char* DirectoryTwiceText = "-C given twice";
// Names taken as they are, and paths as -x writes them.
constexpr const char* FilesFromNeedsFileText = "-T needs a file of names";
constexpr const char* NamesGoWithModesText =
    "-T and --no-wildcards go with --list, --test, --extract or --diff";
constexpr const char* SlashesGoWithListText =
    "--slashes goes with --list, without --json (which has \"path\")";
constexpr const char* StandardInputOnceText =
    "standard input is read once: give - as ARCHIVE or to one -T";
constexpr const char* CannotReadNamesText = "cannot read the names";
constexpr const char* AmbiguousOptionText = "ambiguous option";
constexpr const char* OptionTakesNoArgumentText = "the option takes no argument";
constexpr const char* OutputIsTerminalText =
    "standard output is a terminal: no archive goes there";
constexpr const char* StandardInputWhat = "standard input";
constexpr const char* StandardOutputWhat = "standard output";
constexpr const char* CannotCopyInputText = "cannot copy it to a temporary file";
// Usage errors of tar's spellings, and the line after every usage error.
constexpr const char* TryHelpText = "Try 'arcpack --help'.\n";
constexpr const char* FileNeedsArchiveText = "-f needs an archive";
constexpr const char* FileTwiceText = "-f given twice";
constexpr const char* GiveDirectoryText = "give the directory to pack";
constexpr const char* StripLevelsText =
    "--strip-components takes a number of levels";
constexpr const char* StripWithExtractText =
    "--strip-components goes with --extract or --diff";
constexpr const char* TotalsWithWritingText =
    "--totals goes with packing or --extract";
constexpr const char* InputIsTerminalText =
    "standard input is a terminal: no archive comes from there";
/// --totals: bytes written (the archive's, or the entries' for -x), then
/// the count of entries.
constexpr const char* TotalsFormat = "Total bytes written: %llu (%d %s)\n";
constexpr const char* PackProgressLineFormat = "Packing : No.% 4d/% 4d <--%s\n";
/// --list: number counted from 1, offset, size, stored name; then the count.
constexpr const char* ListLineFormat = "%5d %10lu %10lu %s\n";
constexpr const char* ListCountFormat = "%d %s\n";
constexpr const char* ListOneEntry = "entry";
constexpr const char* ListEntries = "entries";

// Why a file, or the whole job, is refused.
constexpr const char* NameTooShortText =
    "stored name shorter than 5 bytes would not read back";
constexpr const char* NameHoldsZeroText = "stored name holds a zero byte";
constexpr const char* NameLeadsOutsideText =
    "stored name holds a '..' component (0x5C trail bytes count as "
    "backslashes), so unpacking would skip it";
constexpr const char* NameTooLongText =
    "stored name longer than 124 bytes does not fit under any save path";
constexpr const char* DeviceNameText =
    "names a device on Windows (CON, NUL, COM1 and the like), so unpacking "
    "there would skip it";
constexpr const char* HoldsColonText =
    "name holds a ':', which Windows takes for a drive or a hidden stream, "
    "so unpacking there would skip it";
constexpr const char* NoCodePageFormText =
    "name has a character with no code page 932 form";
constexpr const char* HoldsBackslashText =
    "name holds a backslash, which the archive takes for a directory "
    "separator";
constexpr const char* NativePathTooLongText = "path too long";
constexpr const char* ArchiveNotRegularText =
    "not a regular file, so its entries' ranges cannot be checked";
constexpr const char* NotRegularFileText =
    "neither a regular file nor a directory";
constexpr const char* DirectoryUnreadableText = "cannot read the directory";
constexpr const char* SameStoredNameText =
    "another file has the same stored name";
/// Two stored names that Windows takes for one file (case, trailing dots
/// or blanks, doubled separators): the packer refuses the later, naming
/// the other, and --test tells the later entry.
constexpr const char* SameFileOnWindowsText =
    "another stored name unpacks to the same file on Windows";
constexpr const char* SameFileOnWindowsFormat =
    "its stored name and that of %s unpack to one file on Windows";
constexpr const char* PackTooManyEntriesText =
    "an archive holds at most 3000 entries";
constexpr const char* ArchiveTooLargeText =
    "the archive would pass 4 GiB - 1 bytes";
constexpr const char* NotInOriginalText =
    "not in the original archive (--add appends it)";
constexpr const char* LinkOutsideRefusedText =
    "a link to a file outside the directory; --dereference packs that file";
constexpr const char* AcceptedText = "accepted";
constexpr const char* RefusedText = "refused";

/// A note, not a refusal: the archive being written lies in the directory.
constexpr const char* TargetLeftOutText =
    "left out: it is the archive being written";
/// Notes on what the archive cannot hold, or holds from elsewhere.
constexpr const char* EmptyDirectoryText =
    "left out: an empty directory, and the archive holds files only";
constexpr const char* PrunedEntryText =
    "dropped: no file under the directory gives it (--prune)";
constexpr const char* AppendedFileText =
    "added at the end: the original does not hold it (--add)";
constexpr const char* LinkLeadsOutsideText =
    "a link to a file outside the directory; packed as that file "
    "(--dereference)";
// The pack target.
constexpr const char* TargetNotRegularText =
    "not a regular file; nothing replaced";
constexpr const char* TargetNotFollowedText =
    "a link the system does not follow to the file it would replace; "
    "nothing replaced";

// Failures.
constexpr const char* CannotWriteText = "cannot write";
constexpr const char* CannotOpenArchiveText = "cannot open the archive";
constexpr const char* CannotCreateBesideText =
    "cannot create a new file beside it";
constexpr const char* CannotPutInPlaceText =
    "cannot put the new archive in its place";
constexpr const char* TargetReplacedText =
    "was replaced by another file while packing; that one is left as it is";
constexpr const char* CannotReadBytesText = "cannot read its bytes";
constexpr const char* FileChangedText = "changed while it was being packed";
constexpr const char* PastOriginalEndText =
    "its bytes run past the end of the original";
constexpr const char* PastArchiveEndText =
    "its bytes run past the end of the archive";
constexpr const char* IsDirectoryText = "is a directory";
constexpr const char* EntryInsideIndexText = "its bytes begin inside the index";
/// After EntryInsideIndexText, in --like's note on such an entry.
constexpr const char* InsideIndexKeptText =
    "; kept: the new archive holds the bytes it unpacks to";
constexpr const char* NoFileToPackText = "holds no file to pack";
constexpr const char* NoMemoryForTablesText =
    "not enough memory for the entry tables";
constexpr const char* NoMemoryForTableText =
    "not enough memory for the entry table";
constexpr const char* NoMemoryForBufferText =
    "not enough memory for the copy buffer";
/// An entry of an archive: the archive, the entry's number counted
/// from 1 and its stored name.
constexpr const char* ArchiveEntryFormat = "%s, entry %d (%s)";
/// Another entry of the same archive, named in a report about one.
constexpr const char* OtherEntryFormat = "entry %d (%s)";
constexpr const char* IndexWhat = "the index";

// An archive whose index cannot be read.
constexpr const char* BrokenIndexFormat =
    "not an archive of this format, or its index is damaged (at byte %llu: "
    "%s)";
constexpr const char* IndexTooManyFormat = "holds more than %d entries";
constexpr const char* IndexNameTooLongFormat =
    "holds a stored name longer than %d bytes, which no save path takes";
// What is wrong with a broken index.
constexpr const char* IndexEndsEarlyText = "the file ends inside the index";
constexpr const char* IndexPassesEndText =
    "the index runs past where entry 1's data begins";
constexpr const char* IndexNoPositionText =
    "the file cannot tell its positions (a pipe or the like)";
constexpr const char* IndexDamagedText = "the index is damaged";

// --extract and --diff.
constexpr const char* NotInArchiveText = "not in the archive";
constexpr const char* CannotMakeDirectoryText = "cannot make the directory";
constexpr const char* DriveWithoutDirectoryText =
    "a drive without a directory, whose entries would land at the drive's "
    "root; give the root with a backslash after the colon, or a directory";
constexpr const char* CannotCompareText = "cannot be read to compare";
/// A system's reason after a failure's own words.
constexpr const char* ReasonFormat = "%s: %s";
/// A file the walk lists but cannot look at, before the system's reason.
constexpr const char* CannotTellKindText =
    "cannot tell what kind of file it is";
/// --diff's lines on standard output, before a name below the directory.
constexpr const char* DiffChangedLabel = "changed: ";
constexpr const char* DiffMissingLabel = "missing: ";
constexpr const char* DiffExtraLabel = "not in the archive: ";
/// The progress bar of --extract on a terminal: bar, percent, MiB done and
/// in all, entries done and in all.
constexpr const char* ExtractProgressFormat =
    "\r[%s] %3d%%  %.1f/%.1f MiB  %d/%d entries";

}  // namespace common
