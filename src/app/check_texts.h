#pragma once

#include <string_view>

// The frame of every line that newsjuggle --check prints: a finding reads
// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT", its text written
// whole where the finding is made.
namespace newsjuggle::check_texts {

// How the check is asked for; --help shows the same form.
inline constexpr std::string_view kCheckSynopsis = "newsjuggle [-C DIR] --check CONFIG-FILE";

inline constexpr std::string_view kError = "error: ";
inline constexpr std::string_view kWarning = "warning: ";
inline constexpr std::string_view kNote = "note: ";
inline constexpr std::string_view kPlaceEnd = ": ";
inline constexpr std::string_view kLineSeparator = ":";
// Each finding is one line, ended as the host's other tools end theirs.
#if defined(_WIN32)
inline constexpr std::string_view kFindingEnd = "\r\n";
#else
inline constexpr std::string_view kFindingEnd = "\n";
#endif
// A control character in a name is shown as \n, \r, \t or \xHH.
inline constexpr std::string_view kEscapedLineFeed = "\\n";
inline constexpr std::string_view kEscapedCarriageReturn = "\\r";
inline constexpr std::string_view kEscapedTab = "\\t";
inline constexpr std::string_view kEscapedByte = "\\x";
// A UTF-8 byte-order mark shows as nothing: it is shown by its bytes.
inline constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";
inline constexpr std::string_view kByteOrderMarkShown = "\\xEF\\xBB\\xBF";

// Used by the configuration check until its sentences are written where they are reported.
inline constexpr std::string_view kUsagePrefix = "usage: ";
inline constexpr std::string_view kListSeparator = ", ";

// Why a file cannot be opened or read.
inline constexpr std::string_view kDoesNotExist = "does not exist";
inline constexpr std::string_view kIsDirectory = "is a directory";
inline constexpr std::string_view kDirectoryMissing = "its directory does not exist";
inline constexpr std::string_view kDirectoryNotWritable = "its directory is not writable";
inline constexpr std::string_view kCannotBeRead = "cannot be read (no read permission, or a FIFO)";
inline constexpr std::string_view kIsDevice = "is a device, not a file";
inline constexpr std::string_view kNotAFile = "is a FIFO or a socket, not a file";
inline constexpr std::string_view kReachesTerminal =
    "reaches the terminal through a link: a run there waits for the keyboard, and a run without one (cron, a "
    "service) ends in the advice";
inline constexpr std::string_view kLinkLeadsNowhere =
    "is a link that leads to no place a file can be (a loop, or a directory that does not exist)";
inline constexpr std::string_view kPathTooLong = "its path is longer than the system takes";
inline constexpr std::string_view kReadOnlyFileSystem = "its file system is mounted read-only";
inline constexpr std::string_view kDirectoryNotSearchable =
    "its directory cannot be searched by the user this check runs as";
// Put after the reason a file cannot be rewritten, with its owner.
inline constexpr std::string_view kOwnedBy = " (owned by ";
inline constexpr std::string_view kCheckRunsAs = "; this check runs as ";
inline constexpr std::string_view kEmptyName = "the name is empty";
// The limits these texts name are the run's own constants, put in by the
// checker, so each number is spelled once.
inline constexpr std::string_view kNameTooLongToJoinBefore = "the name is longer than ";
inline constexpr std::string_view kBytes = " bytes";
// Put before the reason a file cannot be read, the state file's included.
inline constexpr std::string_view kCannotBeReadBecause = "cannot be read: ";

// The configuration file.
inline constexpr std::string_view kTooFewLines =
    "has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix)";
// Put before an entry's number or name.
inline constexpr std::string_view kEntryBefore = "entry ";
inline constexpr std::string_view kTooManyEntriesMiddle = " is one too many; a run takes at most ";
inline constexpr std::string_view kTooManyEntriesAfter = " entries";
inline constexpr std::string_view kSurplusEntryBlank = " (it is blank: delete the empty line at the end)";

// Names in the configuration.
inline constexpr std::string_view kMonoTarget = "mono target ";
inline constexpr std::string_view kAnsiTarget = "ANSI target ";
inline constexpr std::string_view kMonoNewsFile = "mono news file ";
inline constexpr std::string_view kAnsiNewsFile = "ANSI news file ";
inline constexpr std::string_view kOfEntry = " of entry ";
inline constexpr std::string_view kRefused = " is refused: ";
inline constexpr std::string_view kReadAs = " is read as ";
inline constexpr std::string_view kHintBefore = " (";
inline constexpr std::string_view kHintAfter = ")";
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kNamesConsoleOrNull = " names the device CON or NUL, not a file";
inline constexpr std::string_view kTypeTooLongBefore = ": its TYPE command would pass ";
inline constexpr std::string_view kCharacters = " characters";
inline constexpr std::string_view kNotHandedOver =
    ": the display's command interpreter would change a character of it even within double quotes (a % or \"), "
    "so the display refuses it and the run ends in the advice after the copies: keep such characters out of "
    "the name";
inline constexpr std::string_view kIsSourceBefore = " is ";
inline constexpr std::string_view kIsSourceAfter = " under another name or a link; the copy refuses to overwrite its source";
inline constexpr std::string_view kCannotBeWritten = "cannot be written";
inline constexpr std::string_view kOnLine = " on line ";
inline constexpr std::string_view kTheConfiguration = "the configuration ";
// A reason that begins so ("its directory does not exist") is a clause of
// its own and follows its subject after a colon; any other ("does not
// exist") goes on from the subject after a blank.
inline constexpr std::string_view kClauseStart = "its ";
inline constexpr std::string_view kTheStateFile = "the state file ";
inline constexpr std::string_view kIsKeptAfter = "; the run refuses to overwrite a file it keeps";
// A news file of an entry whose turn comes after the next run's.
inline constexpr std::string_view kOverwrittenBeforeItsTurn =
    "; every run before that entry's turn overwrites it with other news, and the run of its turn refuses it: "
    "name another target";
inline constexpr std::string_view kOfLine = " of line ";
inline constexpr std::string_view kTargetsAreOneFile =
    ", one file: the ANSI copy would overwrite the mono one, so the run refuses both";

// The state file.
inline constexpr std::string_view kStateCannotBeCreated = "cannot be created: ";
inline constexpr std::string_view kStateCannotBeRewritten = "cannot be rewritten: ";

// The command interpreter of the display.
inline constexpr std::string_view kComspecPlace = "COMSPEC";
inline constexpr std::string_view kComspecEmpty =
    "is set but empty, so the display has no program to start: unset it, or name the program";
inline constexpr std::string_view kInterpreterBefore = "the display's command interpreter ";
inline constexpr std::string_view kInterpreterMiddle = " cannot be started (";
inline constexpr std::string_view kInterpreterAfter = "); the run ends in the advice after the copies";
inline constexpr std::string_view kNotExecutable = "is not a program this system can start";

// The summary.
inline constexpr std::string_view kSelects = "the next run selects ";
inline constexpr std::string_view kCopies = " and copies ";
inline constexpr std::string_view kOver = " over ";
inline constexpr std::string_view kAnd = " and ";
inline constexpr std::string_view kNoSelection = "the next run ends in the advice before it selects an entry";
inline constexpr std::string_view kEndsInAdvice = "the next run ends in the advice";
inline constexpr std::string_view kLookedUpIn = "; names without a directory are looked up in ";
inline constexpr std::string_view kStartDirectoryGone =
    "; names without a directory cannot be looked up: the current directory is gone";
inline constexpr std::string_view kStartDirectoryTooLong =
    "; names without a directory cannot be looked up: the current directory's path is longer than the system gives";

// Findings that end in a cure: one command, between backquotes, that mends
// exactly what the finding tells when pasted in the start directory, or
// words where this system has no such command. Each {} takes a value, in
// order.
#if defined(_WIN32)
inline constexpr std::string_view kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); save it once with CR LF line ends";
inline constexpr std::string_view kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; save it once with "
    "CR LF line ends";
inline constexpr std::string_view kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; save the "
    "file without it (as ANSI, or UTF-8 without BOM)";
inline constexpr std::string_view kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; save it once with CR LF line ends";
inline constexpr std::string_view kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; save it once with CR LF line ends";
inline constexpr std::string_view kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; save "
    "it once with CR LF line ends";
inline constexpr std::string_view kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory with `cd /d {}` and check {} again there";
inline constexpr std::string_view kStateIsConfigurationByName =
    "is the configuration {} itself, by its own name; a run refuses to write the rotation's state over the file "
    "it reads, and ends in the advice; `move {} NEWS.CFG` gives the configuration a name of its own, to give the "
    "run in place of {}";
inline constexpr std::string_view kStateIsConfiguration =
    "is the configuration {} itself, through a link or another spelling; a run refuses to write the rotation's "
    "state over the file it reads, and ends in the advice; `copy {} {} && move /y {} {} && del {}` gives "
    "the configuration a file of its own, and the rotation starts over at the first entry";
inline constexpr std::string_view kStateIsNewsFile =
    "is {} news file {} of entry {}{}, through a link or another spelling; a run refuses to write the rotation's "
    "state over a file it reads, and ends in the advice; `copy {} {} && move /y {} {} && del {}` gives the "
    "news file a file of its own, and the rotation starts over at the first entry";
#else
inline constexpr std::string_view kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); end each line in CR LF once with "
    "`LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' {}`";
inline constexpr std::string_view kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; end each line in one "
    "CR LF with `LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' {}`";
inline constexpr std::string_view kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; remove it "
    "with `LC_ALL=C sed -i --follow-symlinks '1s/^\\xEF\\xBB\\xBF//' {}`";
inline constexpr std::string_view kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; convert it once with "
    "`unix2dos -f --follow-symlink {}` (from the dos2unix package; without -f it skips a file with escape codes)";
inline constexpr std::string_view kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; convert it once with "
    "`unix2dos -f --follow-symlink {}` (from the dos2unix package; without -f it skips a file with escape codes)";
inline constexpr std::string_view kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; end "
    "each line in one CR LF with `LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' {}`";
inline constexpr std::string_view kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory: `cd {} && newsjuggle --check {}`";
inline constexpr std::string_view kStateIsConfigurationByName =
    "is the configuration {} itself, by its own name; a run refuses to write the rotation's state over the file "
    "it reads, and ends in the advice; `mv -n {} NEWS.CFG` gives the configuration a name of its own, to give the "
    "run in place of {}";
inline constexpr std::string_view kStateIsConfiguration =
    "is the configuration {} itself, through a link or another spelling; a run refuses to write the rotation's "
    "state over the file it reads, and ends in the advice; `cp {} {} && mv {} {} && rm {}` gives the "
    "configuration a file of its own, and the rotation starts over at the first entry";
inline constexpr std::string_view kStateIsNewsFile =
    "is {} news file {} of entry {}{}, through a link or another spelling; a run refuses to write the rotation's "
    "state over a file it reads, and ends in the advice; `cp {} {} && mv {} {} && rm {}` gives the news "
    "file a file of its own, and the rotation starts over at the first entry";
#endif
// A news file whose name is the state file's own can only be renamed.
inline constexpr std::string_view kStateIsNewsFileByName =
    "is {} news file {} of entry {}{}, by its own name; a run refuses to write the rotation's state over a file "
    "it reads, and ends in the advice; give the entry another name and its news files names to match";
// Files a run as another user (root) left behind, given back in one command;
// only a host that tells owners finds them.
inline constexpr std::string_view kFileTaken =
    "{} cannot be rewritten by {}, the user this check runs as: it belongs to {}; as root, `chown {}: {}` gives it "
    "back";
inline constexpr std::string_view kFilesTaken =
    "{} cannot be rewritten by {}, the user this check runs as: they belong to {}; as root, `chown {}: {}` gives "
    "them back";

}  // namespace newsjuggle::check_texts
