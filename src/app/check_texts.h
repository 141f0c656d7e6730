#pragma once

#include <string_view>

// Every text that newsjuggle --check prints. A finding reads
// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT".
namespace newsjuggle::check_texts {

// How the check is asked for; --help shows the same form.
inline constexpr std::string_view kCheckSynopsis = "newsjuggle [-C DIR] --check CONFIG-FILE";
inline constexpr std::string_view kUsagePrefix = "usage: ";

inline constexpr std::string_view kError = "error: ";
inline constexpr std::string_view kWarning = "warning: ";
inline constexpr std::string_view kNote = "note: ";
inline constexpr std::string_view kPlaceEnd = ": ";
inline constexpr std::string_view kLineSeparator = ":";
inline constexpr std::string_view kListSeparator = ", ";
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
// Put after the reason a file cannot be rewritten, with its owner.
inline constexpr std::string_view kOwnedBy = " (owned by ";
inline constexpr std::string_view kCheckRunsAs = "; this check runs as ";
// Why a directory part of a name is not found.
inline constexpr std::string_view kDirectoryPartBefore = " (the directory part ";
inline constexpr std::string_view kDirectoryPartAfter =
    ", its DOS form, which is why it is not found: give the directory a link with a short name, or start the run "
    "there)";
inline constexpr std::string_view kEmptyName = "the name is empty";
// The limits these texts name are the run's own constants, put in by the
// checker, so each number is spelled once.
inline constexpr std::string_view kNameTooLongToJoinBefore = "the name is longer than ";
inline constexpr std::string_view kBytes = " bytes";
inline constexpr std::string_view kLongLineBefore = "has a line of ";
inline constexpr std::string_view kLongLineAfter = " bytes or more";
inline constexpr std::string_view kLineFeedsOnly =
    " (its lines end in a line feed alone; each needs a carriage return and a line feed)";
// Put before the reason a file cannot be read, the state file's included.
inline constexpr std::string_view kCannotBeReadBecause = "cannot be read: ";

// Which naming rule refuses a name.
inline constexpr std::string_view kRefusedCharacter =
    "holds a character no name may hold (a control character, \" + , : ; < = > [ ] | * or ?)";
inline constexpr std::string_view kLeadingDot = "has a part that begins with a dot";
inline constexpr std::string_view kSecondDot = "has a second dot in one part";
inline constexpr std::string_view kAboveRoot = "climbs above the root with ..";
inline constexpr std::string_view kTooLongBefore = "is longer than ";
inline constexpr std::string_view kTooLongAfter = " characters once resolved";
inline constexpr std::string_view kOtherDrive = "names a drive this system does not have";
inline constexpr std::string_view kNoCurrentDirectory = "needs the current directory, which is gone";
inline constexpr std::string_view kCurrentDirectoryTooLong =
    "needs the current directory, whose path is longer than the system gives";
inline constexpr std::string_view kReservedDevice = "names a device the run cannot open";

// The configuration file.
inline constexpr std::string_view kTooFewLines =
    "has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix)";
// Put before an entry's number or name.
inline constexpr std::string_view kEntryBefore = "entry ";
inline constexpr std::string_view kTooManyEntriesMiddle = " is one too many; a run takes at most ";
inline constexpr std::string_view kTooManyEntriesAfter = " entries";
inline constexpr std::string_view kSurplusEntryBlank = " (it is blank: delete the empty line at the end)";
inline constexpr std::string_view kByteOrderMark =
    "begins with a UTF-8 byte-order mark, which becomes part of the ANSI target's name: save the file without it "
    "(as ANSI, or UTF-8 without BOM)";
inline constexpr std::string_view kConvertedTwiceBefore =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each: dos2unix ";
inline constexpr std::string_view kConvertedTwiceAfter = " turns them back into CR LF";
inline constexpr std::string_view kBlanksAtEnds = "blanks at the start or end of the line are part of the name";
inline constexpr std::string_view kBlankEntry = "blank entry line: the entry before it wraps to the first entry";
inline constexpr std::string_view kRepeatedEntryAfter = " repeats line ";
inline constexpr std::string_view kRepeatedEntryEnd = ", which alone is matched";
inline constexpr std::string_view kLeftOut = "; left out of the rotation: ";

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
inline constexpr std::string_view kLineFeedsAlone =
    ": its lines end in a line feed alone, so it is copied as one line; convert it once: unix2dos ";

// The state file.
inline constexpr std::string_view kStateCannotBeCreated = "cannot be created: ";
inline constexpr std::string_view kStateCannotBeRewritten = "cannot be rewritten: ";
inline constexpr std::string_view kStateNamesBefore = "names ";
inline constexpr std::string_view kStateNoEntry = ", which is no entry; the rotation stays on it";
inline constexpr std::string_view kStateOtherCaseBefore = ", which line ";
inline constexpr std::string_view kStateOtherCaseMiddle = " spells ";
inline constexpr std::string_view kStateOtherCaseAfter = "; letter case counts, so the rotation stays on it";
inline constexpr std::string_view kStateLineFeedBefore =
    "its line ends in a line feed alone, so every run reads the name as ";
inline constexpr std::string_view kStateLineFeedMiddle = ", fails and writes it back so: printf '";
inline constexpr std::string_view kStateLineFeedAfter = "\\r\\n' > CURRENT.SCN sets it right, or empty the file";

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

}  // namespace newsjuggle::check_texts
