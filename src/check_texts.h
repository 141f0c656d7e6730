#pragma once

#include <string_view>

// Every text that newsjuggle --check prints. A finding reads
// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT".
namespace newsjuggle::check_texts {

// How the check is asked for; --help shows the same form.
inline constexpr std::string_view kCheckSynopsis = "newsjuggle --check CONFIG-FILE";
inline constexpr std::string_view kUsagePrefix = "usage: ";

inline constexpr std::string_view kError = "error: ";
inline constexpr std::string_view kWarning = "warning: ";
inline constexpr std::string_view kNote = "note: ";
inline constexpr std::string_view kPlaceEnd = ": ";
inline constexpr std::string_view kLineSeparator = ":";
inline constexpr std::string_view kListSeparator = ", ";

// Why a file cannot be opened or read.
inline constexpr std::string_view kDoesNotExist = "does not exist";
inline constexpr std::string_view kIsDirectory = "is a directory";
inline constexpr std::string_view kDirectoryMissing = "its directory does not exist";
inline constexpr std::string_view kDirectoryNotWritable = "its directory is not writable";
inline constexpr std::string_view kCannotBeRead = "cannot be read (no read permission, or a FIFO)";
inline constexpr std::string_view kIsDevice = "is a device, not a file";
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
inline constexpr std::string_view kReservedDevice = "names a device the run cannot open";

// The configuration file.
inline constexpr std::string_view kConfigCannotOpen = "the configuration ";
inline constexpr std::string_view kTooFewLines =
    "has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix)";
// Put before an entry's number or name.
inline constexpr std::string_view kEntryBefore = "entry ";
inline constexpr std::string_view kTooManyEntriesMiddle = " is one too many; a run takes at most ";
inline constexpr std::string_view kTooManyEntriesAfter = " entries";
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
inline constexpr std::string_view kIsSourceBefore = " is ";
inline constexpr std::string_view kIsSourceAfter = " under another name or a link; the copy refuses to overwrite its source";
inline constexpr std::string_view kCannotBeWritten = "cannot be written";

// The state file.
inline constexpr std::string_view kStateCannotBeCreated = "cannot be created: ";
inline constexpr std::string_view kStateCannotBeRewritten = "cannot be rewritten: ";
inline constexpr std::string_view kStateNamesBefore = "names ";
inline constexpr std::string_view kStateNoEntry = ", which is no entry; the rotation stays on it";
inline constexpr std::string_view kStateOtherCaseBefore = ", which line ";
inline constexpr std::string_view kStateOtherCaseMiddle = " spells ";
inline constexpr std::string_view kStateOtherCaseAfter = "; letter case counts, so the rotation stays on it";

// The summary.
inline constexpr std::string_view kSelects = "the next run selects ";
inline constexpr std::string_view kCopies = " and copies ";
inline constexpr std::string_view kOver = " over ";
inline constexpr std::string_view kAnd = " and ";
inline constexpr std::string_view kNoSelection = "the next run ends in the advice before it selects an entry";

}  // namespace newsjuggle::check_texts
