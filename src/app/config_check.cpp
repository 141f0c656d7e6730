#include "config_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "answer_status.h"
#include "check_findings.h"
#include "check_texts.h"
#include "command_interpreter.h"
#include "command_tail.h"
#include "console_texts.h"
#include "dos_string.h"
#include "host_errors.h"
#include "kept_files.h"
#include "name_findings.h"
#include "night_plan.h"
#include "name_resolution.h"
#include "news_copy.h"
#include "news_look.h"
#include "rotation_config.h"
#include "rotation_findings.h"
#include "rotation_state.h"
#include "run_sequence.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

// Findings that end in a cure: one command, between backquotes, that mends
// exactly what the finding tells when pasted in the start directory, or
// words where this system has no such command. Each {} takes a value, in
// order.
//
// A CuredText takes its values and then, where the shell of this system has
// a command that mends the file (not cmd.exe), that command in its last
// slot; withCure fills it.
#if defined(_WIN32)
constexpr std::size_t kCureSlots = 0;
#else
constexpr std::size_t kCureSlots = 1;
#endif
template <std::size_t Values>
using CuredText = MessageText<Values + kCureSlots>;

template <typename... Values>
std::string withCure(CuredText<sizeof...(Values)> text, [[maybe_unused]] const std::string& cure,
                     const Values&... values) {
#if defined(_WIN32)
  return withValues(text, values...);
#else
  return withValues(text, values..., cure);
#endif
}

#if defined(_WIN32)
constexpr CuredText<0> kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); save it once with CR LF line ends (cmd.exe has no command that converts them)";
constexpr CuredText<0> kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; save it once with "
    "CR LF line ends (cmd.exe has no command that converts them)";
constexpr CuredText<0> kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; save the "
    "file without it (as ANSI, or UTF-8 without BOM), as cmd.exe has no command that removes it";
constexpr CuredText<1> kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; save it once with CR LF line ends (cmd.exe "
    "has no command that converts them)";
constexpr CuredText<2> kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; save it once with CR LF line ends "
    "(cmd.exe has no command that converts them)";
constexpr CuredText<1> kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; save "
    "it once with CR LF line ends (cmd.exe has no command that converts them)";
constexpr MessageText<4> kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory with `cd /d {}` and check {} again there";
constexpr MessageText<3> kStateIsConfigurationByName =
    "is the configuration {} itself, by its own name; a run refuses to write the rotation's state over the file "
    "it reads, and ends in the advice; `{}` gives the configuration a name of its own, to give the run in place of "
    "{}";
constexpr MessageText<1> kRenameCommand = "move {} NEWS.CFG";
// The file copied to a name beside it, and the copy put in its place.
constexpr MessageText<5> kOwnFileCommand = "copy {} {} && move /y {} {} && del {}";
// CON as a target is the run's own output, no file the board can show, and
// a run from a console ends in the advice.
constexpr MessageText<1> kTargetIsConsole =
    "{} is the console, not a file: a run from a console ends in the advice, and one whose output is redirected "
    "(as a scheduled .cmd file's is) writes the news there and into no file; name a file (no command is given, "
    "as its name is the operator's to choose)";
#else
constexpr CuredText<0> kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); end each line in CR LF once with `{}`";
constexpr CuredText<0> kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; end each line in one "
    "CR LF with `{}`";
constexpr CuredText<0> kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; remove it "
    "with `{}`";
constexpr CuredText<1> kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; convert it once with `{}` (from the "
    "dos2unix package; without -f it skips a file with escape codes)";
constexpr CuredText<2> kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; convert it once with `{}` (from the "
    "dos2unix package; without -f it skips a file with escape codes)";
constexpr CuredText<1> kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; end "
    "each line in one CR LF with `{}`";
constexpr MessageText<4> kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory: `cd {} && newsjuggle --check {}`";
constexpr MessageText<3> kStateIsConfigurationByName =
    "is the configuration {} itself, by its own name; a run refuses to write the rotation's state over the file "
    "it reads, and ends in the advice; `{}` gives the configuration a name of its own, to give the run in place of "
    "{}";
constexpr MessageText<1> kRenameCommand = "mv -n {} NEWS.CFG";
constexpr MessageText<5> kOwnFileCommand = "cp {} {} && mv {} {} && rm {}";
// The commands of the cures above.
constexpr MessageText<1> kLineEndsCommand = "LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' {}";
constexpr MessageText<1> kByteOrderMarkCommand = "LC_ALL=C sed -i --follow-symlinks '1s/^\\xEF\\xBB\\xBF//' {}";
constexpr MessageText<1> kCrLfCommand = "unix2dos -f --follow-symlink {}";
// Through a file beside it, written back over it.
constexpr MessageText<5> kCp437Command = "iconv -f UTF-8 -t CP437 {} > {} && cat {} > {} && rm {}";
#endif
constexpr MessageText<2> kStateIsConfiguration =
    "is the configuration {} itself, through a link or another spelling; a run refuses to write the rotation's "
    "state over the file it reads, and ends in the advice; `{}` gives the configuration a file of its own, and the "
    "rotation starts over at the first entry";
constexpr MessageText<5> kStateIsNewsFile =
    "is {} news file {} of entry {}{}, through a link or another spelling; a run refuses to write the rotation's "
    "state over a file it reads, and ends in the advice; `{}` gives the news file a file of its own, and the "
    "rotation starts over at the first entry";
#if defined(_WIN32)
constexpr CuredText<1> kNewsByteOrderMark =
    "{}: it begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which the board shows as three characters before "
    "the art; save it again without the mark, in code page 437, as cmd.exe has no command that removes it";
constexpr CuredText<1> kNewsUtf8 =
    "{}: it is saved as UTF-8, where the board shows code page 437, so each character beyond ASCII shows as two or "
    "three others; save it again in code page 437 (OEM United States), as cmd.exe has no command that converts it";
constexpr CuredText<1> kNewsUtf8WithByteOrderMark =
    "{}: it is saved as UTF-8 with a byte-order mark, \xEF\xBB\xBF, where the board shows code page 437, so the "
    "mark and each character beyond ASCII show as two or three others; save it again in code page 437 (OEM United "
    "States), as cmd.exe has no command that converts it";
#else
constexpr CuredText<1> kNewsByteOrderMark =
    "{}: it begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which the board shows as three characters before "
    "the art; remove it with `{}`";
constexpr CuredText<1> kNewsUtf8 =
    "{}: it is saved as UTF-8, where the board shows code page 437, so each character beyond ASCII shows as two or "
    "three others; give back its code page 437 bytes with `{}`";
constexpr CuredText<1> kNewsUtf8WithByteOrderMark =
    "{}: it is saved as UTF-8 with a byte-order mark, \xEF\xBB\xBF, where the board shows code page 437, so the "
    "mark and each character beyond ASCII show as two or three others; give back its code page 437 bytes with `{}`";
#endif
// A file marked read-only: only Windows keeps the mark, and its attrib
// clears it.
constexpr MessageText<1> kMarkedReadOnly = "is marked read-only; `attrib -r {}` clears the mark";
// What to do where no command of the shell takes a name as written (a % in
// it, which cmd.exe reads even within double quotes).
constexpr MessageText<1> kMarkedReadOnlyInWords =
    "is marked read-only; cmd.exe reads the % in {} even within quotes, so no command names it as it stands: clear "
    "Read-only in its Properties in Explorer";
constexpr MessageText<2> kStateIsKeptFileInWords =
    "is {}, through a link or another spelling; a run refuses to write the rotation's state over a file it reads, "
    "and ends in the advice; cmd.exe reads the % in {} even within quotes, so no command names it as it stands: in "
    "Explorer, copy that file, put the copy in its place and delete CURRENT.SCN";
constexpr MessageText<3> kStartDirectoryElsewhereInWords =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every name "
    "without a directory; start in the configuration's directory and check {} again there (cmd.exe reads the % in "
    "that directory's name even within quotes, so no command changes there as it stands)";
// A news file whose name is the state file's own can only be renamed.
constexpr MessageText<4> kStateIsNewsFileByName =
    "is {} news file {} of entry {}{}, by its own name; a run refuses to write the rotation's state over a file "
    "it reads, and ends in the advice; give the entry another name and its news files names to match (no "
    "command is given, as the new name is the operator's to choose)";
// Files a run as another user (root) left behind, given back in one command;
// only a host that tells owners finds them.
constexpr MessageText<5> kFileTaken =
    "{} cannot be rewritten by {}, the user this check runs as: it belongs to {}; as root, `chown {}: {}` gives it "
    "back";
constexpr MessageText<5> kFilesTaken =
    "{} cannot be rewritten by {}, the user this check runs as: they belong to {}; as root, `chown {}: {}` gives "
    "them back";

constexpr int kNewsFile = 1;
// How much of a file is looked at for the marks of a file saved in a form
// the run cannot read: a byte-order mark, or its first line end.
constexpr std::size_t kLeadingBytesLookedAt = 512;
constexpr std::string_view kConvertedTwiceEnd = "\r\r\n";

// Whether a text file's first line ends in CR CR LF, as after converting it
// twice.
bool endsItsFirstLineTwice(std::string_view start) {
  std::size_t end = start.find_first_of("\r\n");
  return end != std::string_view::npos && start.substr(end).starts_with(kConvertedTwiceEnd);
}

// One of the two copies a run makes: which suffix, which target, and how a
// finding names its news file ({} the file, {} the entry) and its target.
struct Variant {
  MessageText<2> newsFileLabel;
  MessageText<1> targetLabel;
  int targetLine;
  const std::string RotationConfig::*suffix;
  const std::string RotationConfig::*target;
  Sighting EntryNews::*news;
  Sighting NightPlan::*targetSighting;
};

const Variant kMono{"mono news file {} of entry {}", "mono target {}", kMonoTargetLine, &RotationConfig::monoSuffix,
                    &RotationConfig::currentMonoFile, &EntryNews::mono, &NightPlan::monoTarget};
const Variant kAnsi{"ANSI news file {} of entry {}", "ANSI target {}", kAnsiTargetLine, &RotationConfig::ansiSuffix,
                    &RotationConfig::currentAnsiFile, &EntryNews::ansi, &NightPlan::ansiTarget};

// What is wrong with a finding's subject, and how it follows the subject: a
// reason that is a clause of its own ("its directory does not exist") after
// a colon, any other ("does not exist") after a blank.
struct Reason {
  enum class Form { Predicate, Clause };
  Form form;
  std::string text;
};

Reason predicate(std::string text) { return {Reason::Form::Predicate, std::move(text)}; }
Reason clause(std::string text) { return {Reason::Form::Clause, std::move(text)}; }

// A finding's subject and what is wrong with it.
std::string withReason(std::string_view subject, const Reason& reason) {
  if (reason.form == Reason::Form::Clause) return withValues("{}: {}", subject, reason.text);
  return withValues("{} {}", subject, reason.text);
}

class ConfigurationCheck {
 public:
  ConfigurationCheck(host::Host& host, std::string_view configName, std::string configPath,
                     std::optional<std::string> nightUser)
      : host_(host),
        files_(host),
        configName_(configName),
        configPath_(std::move(configPath)),
        nightUser_(std::move(nightUser)) {}

  int run() {
    reportShaping(configPlace(), configPath_);
    if (!loadConfiguration()) return endWithoutSelection();
    configLoaded_ = true;
    // The check changes nothing: what it plans is what a run that gets the
    // lock at once would plan.
    plan_ = planNight(host_, configPath_, config_);
    // Where root owns the start directory, the configuration's owner is the
    // user the nights run as.
    if (!nightUser_) nightUser_ = host_.checkerQuestions().becomeOwnerOf(plan_.configuration.hostPath);
    if (nightUser_) {
      report(Severity::Note, configPlace(),
             withValues("started as root, this check asks as {}, who owns the news directory (or else the "
                        "configuration) and so is the user a night runs as; each cure is given for root to paste",
                        *nightUser_));
    }
    planInterpreter(host_, plan_);
    if (configurationConvertedTwice()) {
      // Every other line is empty, the mono target's among them, so each
      // later finding would only echo the cause; a byte-order mark is a
      // cause of its own.
      checkByteOrderMark();
      report(Severity::Note, configPlace(), withValues("the next run ends in the advice; {}", lookupClause()));
      return status();
    }
    checkByteOrderMark();
    report(blanksAtEndsFindings(config_, configName_));
    std::optional<std::string> state = readState();
    if (!state) return endWithoutSelection();
    // A name that a line feed ends is told of also as the name it is meant
    // to be, so that the cures of both, in turn, leave it right.
    std::string stateName = state->substr(0, state->find('\n'));
    if (std::optional<Finding> stateEntry = stateEntryFinding(config_, stateName, nightUser_)) report(*stateEntry);
    Rotation rotation = rotationFrom(config_, *state);
    report(lineFeedLineFindings(config_, configName_, lineEndsCure(configPath_), rotation));
    report(leftOutEntryFindings(config_, configName_, rotation));
    const std::vector<std::string>& selections = rotation.selections;
    // The news of the coming runs as things stand, and once the state's cure
    // has set it right.
    std::vector<std::string> newsChecked = selections;
    for (const std::string& entry : rotationFrom(config_, stateAsCured(config_, stateName)).selections) {
      if (std::find(newsChecked.begin(), newsChecked.end(), entry) == newsChecked.end()) newsChecked.push_back(entry);
    }
    for (const std::string& entry : newsChecked) {
      planEntry(host_, plan_, config_, entry);
      checkNewsFile(entry, kMono);
      checkNewsFile(entry, kAnsi);
    }
    checkTarget(kMono, selections.front());
    checkTarget(kAnsi, selections.front());
    checkTargetsAreTwoFiles();
    checkRoomForCopies(selections.front());
    checkInterpreter();
    reportTakenFiles();
    if (stateTaken_) return endWithoutSelection();
    reportStartDirectoryElsewhere();
    reportSummary(selections.front());
    return status();
  }

 private:
  Place configPlace(std::optional<int> line = std::nullopt) const { return {configName_, line}; }
  Place statePlace() const { return {std::string(kStateFileName), std::nullopt}; }
  static Place comspecPlace() { return {"COMSPEC", std::nullopt}; }

  int status() const {
    if (outputLost_) return kAnswerNotWritten;
    return foundErrors_ ? kCheckFoundErrors : kCheckPassed;
  }

  int endWithoutSelection() {
    reportStartDirectoryElsewhere();
    report(Severity::Note, configPlace(),
           withValues("the next run ends in the advice before it selects an entry; {}", lookupClause()));
    return status();
  }

  void report(const Finding& finding) {
    if (!host_.writeConsole(findingLine(finding))) outputLost_ = true;
    if (finding.severity == Severity::Error) foundErrors_ = true;
  }

  void report(Severity severity, const Place& place, const std::string& text) { report({severity, place, text}); }

  void report(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) report(finding);
  }

  // What the host found under a name that a run cannot use as a file.
  static std::string kindText(host::FileKind kind) {
    switch (kind) {
      case host::FileKind::Directory:
        return "is a directory; name a file (no command is given, as removing the directory could lose what it "
               "holds)";
      case host::FileKind::NotAFile:
        return "is a FIFO or a socket, not a file; name a file (no command is given, as what uses it is the "
               "operator's to know)";
      case host::FileKind::Terminal:
        return "reaches the terminal through a link: a run there waits for the keyboard, and a run without one "
               "(cron, a service) ends in the advice; name a file (no command is given, as what the link serves is "
               "the operator's to know)";
      case host::FileKind::OtherDevice:
      case host::FileKind::NullDevice:
      case host::FileKind::RegularFile: break;
    }
    return "is a device, not a file; name a file (no command is given, as what uses the device is the operator's "
           "to know)";
  }

  // The system's cause, where an open that fails as a missing file would
  // fails for another; none for a file that is not there.
  static std::optional<std::string> openRefusalText(const FailureCause& cause) {
    if (!cause.condition) return std::nullopt;
    switch (*cause.condition) {
      case host::Condition::NoSpace:
        return "cannot be opened: the disk or the quota is full; free room on it (no command is given, as what may "
               "go is the operator's to choose)";
      case host::Condition::NoFreeHandle:
        return "cannot be opened: the system has no file handle free; check again once fewer files are open (no "
               "command is given, as the system does not name what holds them)";
      case host::Condition::OutOfMemory:
        return "cannot be opened: the system is out of memory; check again once memory is free (no command is "
               "given, as what may end is the operator's to choose)";
      case host::Condition::Other:
        return "cannot be opened: the system refused the open (no command is given, as the system tells no more of "
               "the cause)";
      default: return std::nullopt;
    }
  }

  // Why the run's open or read of a file failed, from the cause the failure
  // carries; the written name only shapes the hint for a directory not found.
  Reason reasonFor(const RunError& failure, std::string_view written) {
    const FailureCause& cause = failure.cause();
    switch (failure.number()) {
      case ErrorNumber::FileNotFound:
        if (cause.kind == host::FileKind::Directory || cause.condition == host::Condition::IsDirectory) {
          return predicate(kindText(host::FileKind::Directory));
        }
        if (std::optional<std::string> refused = openRefusalText(cause)) return predicate(*refused);
        return predicate("does not exist; make it, or name the file meant (no command is given, as which is meant is "
                         "the operator's to know)");
      case ErrorNumber::PathNotFound:
        // The host takes no path this long: the run reads that as a path not found.
        if (cause.condition == host::Condition::NameTooLong) return pathTooLongText();
        return directoryMissingText(written);
      case ErrorNumber::PathFileAccessError:
        return cause.lookupRefused ? directoryNotSearchableText() : predicate(unreadableText());
      case ErrorNumber::BadFileNameOrNumber: return predicate(emptyNameText());
      case ErrorNumber::IllegalFunctionCall: return predicate(longLineText());
      case ErrorNumber::BadFileName:
      case ErrorNumber::DeviceUnavailable:
        return predicate(cause.rule ? ruleText(*cause.rule) : kindText(host::FileKind::OtherDevice));
      default:
        return predicate(withValues("cannot be read: {} (no command is given, as the system tells no more of the "
                                    "cause)",
                                    messageFor(failure.number())));
    }
  }

  std::optional<ResolvedName> resolved(std::string_view name) { return resolutionOf(name, host_).name; }

  static std::string unreadableText() {
    return "cannot be read (no read permission, or a FIFO); let the user this check runs as read it, or name a "
           "file (no command is given, as the system does not tell which of the two it is)";
  }
  static Reason pathTooLongText() {
    return clause("its path is longer than the system takes; give it a shorter path (no command is given, as the new "
                  "path is the operator's to choose)");
  }
  static Reason directoryNotSearchableText() {
    return clause("its directory cannot be searched by the user this check runs as; let that user search each "
                  "directory on its path (no command is given, as the system does not tell which one refuses)");
  }
  static std::string emptyNameText() {
    return "the name is empty; write the name on its line (no command is given, as the name is the operator's to "
           "choose)";
  }
  static Reason readOnlyText() {
    return clause("its file system is mounted read-only; mount it for writing, or name a file on another one (no "
                  "command is given, as whether it may be written is the operator's to know)");
  }
  static std::string linkLeadsNowhereText() {
    return "is a link that leads to no place a file can be (a loop, or a directory that does not exist); mend the "
           "link or name another file (no command is given, as where it should lead is the operator's to know)";
  }
  static Reason directoryMissingText(std::string_view written) {
    return clause(withValues("its directory does not exist{}; make it, or name the directory meant (no command is "
                             "given, as which is meant is the operator's to know)",
                             directoryShapingHint(written)));
  }

  // What a disk name reaches that a run must not read as a file (the
  // terminal, another device), as the plan saw it; empty for a name that may
  // be read.
  static std::string deviceBehind(const Sighting& file) {
    if (!file.exists()) return {};
    host::FileKind kind = file.found.value.kind;
    return kind == host::FileKind::Terminal || kind == host::FileKind::OtherDevice ? kindText(kind) : "";
  }

  // The name as the shaping reads it, for each part it changes.
  void reportShaping(const Place& place, std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (!resolvedName) return;
    if (std::optional<std::string> shaped = reshapedLastPart(name, *resolvedName)) {
      report(Severity::Warning, place,
             withValues("{} is read as {}; write {} to name the file the run reads, or rename the file (no command "
                        "is given, as which of the two names is meant is the operator's to know)",
                        lastPartAsWritten(name), *shaped, *shaped));
    }
  }

  // Loads the configuration as the run does, keeping its first bytes and,
  // where it holds more entries than there are slots, whether the line
  // after the last slot is empty.
  bool loadConfiguration() {
    try {
      files_.open(configPath_, kConfigFile, OpenMode::Input);
      configStart_ = leadingBytesOf(kConfigFile);
      readRotationConfig(files_, config_);
      return true;
    } catch (const RunError& failure) {
      if (failure.number() == ErrorNumber::SubscriptOutOfRange) surplusLineBlank_ = nextConfigLineIsBlank();
      files_.closeAll();
      reportLoadFailure(failure);
      return false;
    }
  }

  // The first bytes of a file just opened, as its first read fetched them.
  std::string leadingBytesOf(int fileNumber) {
    if (files_.atEnd(fileNumber)) return "";
    return std::string(files_.unreadBytes(fileNumber).substr(0, kLeadingBytesLookedAt));
  }

  // Whether the configuration's next line is empty, read as the loader reads it.
  bool nextConfigLineIsBlank() {
    try {
      return files_.readLine(kConfigFile).empty();
    } catch (const RunError&) {
      return false;
    }
  }

  void reportLoadFailure(const RunError& failure) {
    switch (failure.number()) {
      case ErrorNumber::InputPastEndOfFile: {
        // The lines read before the end hold the line feeds that ended no line.
        bool lineFeedsOnly = false;
        for (const std::string* line : {&config_.currentAnsiFile, &config_.currentMonoFile, &config_.ansiSuffix}) {
          lineFeedsOnly = lineFeedsOnly || line->find('\n') != std::string::npos;
        }
        report(Severity::Error, configPlace(),
               lineFeedsOnly ? withCure(kConfigLineFeedsOnly, lineEndsCure(configPath_))
                             : "has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix); add "
                               "the lines missing with a text editor (no command is given, as their names are the "
                               "operator's to choose)");
        // Read with its line ends mended, the first line would still begin with it.
        if (configStart_.starts_with(t::kByteOrderMarkBytes)) reportByteOrderMark(Severity::Error);
        return;
      }
      case ErrorNumber::SubscriptOutOfRange: {
        constexpr int kSurplusLine = kHeaderLines + kEntrySlots + 1;
        std::string surplus = std::to_string(kEntrySlots + 1);
        std::string slots = std::to_string(kEntrySlots);
        MessageText<2> sentence =
            surplusLineBlank_
                ? MessageText<2>("entry {} is one too many; a run takes at most {} entries (it is blank: delete the "
                                 "empty line at the end with a text editor; no command is given, as one that deletes "
                                 "a line by its number deletes another once the file has changed)")
                : MessageText<2>("entry {} is one too many; a run takes at most {} entries; take out entries with a "
                                 "text editor until no more than that many are left (no command is given, as which to "
                                 "take out is the operator's to choose)");
        report(Severity::Error, configPlace(kSurplusLine), withValues(sentence, surplus, slots));
        return;
      }
      case ErrorNumber::IllegalFunctionCall:
        report(Severity::Error, configPlace(), withReason("the configuration", predicate(longLineText())));
        return;
      default:
        report(Severity::Error, configPlace(), withReason("the configuration", reasonFor(failure, configPath_)));
    }
  }

  // A configuration whose lines end in CR CR LF, told once as the cause.
  bool configurationConvertedTwice() {
    if (!endsItsFirstLineTwice(configStart_)) return false;
    report(Severity::Error, configPlace(kAnsiTargetLine),
           withCure(kConfigConvertedTwice, lineEndsCure(configPath_)));
    return true;
  }

  // A byte-order mark is read as the start of the ANSI target's name. It is
  // told once, in place of what the naming rules then say of that name.
  void checkByteOrderMark() {
    if (!config_.currentAnsiFile.starts_with(t::kByteOrderMarkBytes) ||
        !configStart_.starts_with(t::kByteOrderMarkBytes)) {
      return;
    }
    bool refused = plan_.ansiTarget.refusingRule().has_value();
    reportByteOrderMark(refused ? Severity::Error : Severity::Warning);
    byteOrderMarkTold_ = true;
  }

  void reportByteOrderMark(Severity severity) {
    report(severity, configPlace(kAnsiTargetLine), withCure(kConfigByteOrderMark, byteOrderMarkCure(configPath_)));
  }

  // Why a missing file could not be created under the host path; none
  // when it could.
  std::optional<Reason> creationProblem(const std::string& path, const ResolvedName& name, std::string_view written) {
    host::Condition refusal = host_.checkerQuestions().creationRefusal(path);
    if (refusal == host::Condition::None) return std::nullopt;
    if (refusal == host::Condition::NoSuchDirectory || refusal == host::Condition::NoSuchFile) {
      return parentIsDirectory(name) ? predicate(linkLeadsNowhereText()) : directoryMissingText(written);
    }
    if (refusal == host::Condition::NameTooLong) return pathTooLongText();
    if (refusal == host::Condition::ReadOnly) return readOnlyText();
    return directoryNotWritableText(hostParentOf(host_, name));
  }

  // A directory a missing file cannot be created in, with who owns it, as
  // whom the check asks and what gives the user the right to write it, where
  // the host tells owners.
  Reason directoryNotWritableText(const std::string& directory) {
    std::optional<host::Ownership> ownership = host_.checkerQuestions().ownershipOf(directory);
    if (!ownership) {
      return clause("its directory is not writable; let the user the run starts as write it (no command is given, as "
                    "this system names no owner)");
    }
    const std::string& user = ownership->asker;
    if (ownership->owner != user) {
      return clause(withValues("its directory {} is not writable by {}, the user this check runs as: it belongs to "
                               "{}; as root, `chown {}: {}` gives it to {}",
                               directory, user, ownership->owner, shellWord(user), shellWord(directory), user));
    }
    return clause(withValues("its directory {} is not writable by its owner {}, the user this check runs as; `{}` "
                             "lets {} write it",
                             directory, user, asNightUser("chmod u+w " + shellWord(directory)), user));
  }

  bool parentIsDirectory(const ResolvedName& name) {
    host::HostResult<host::FileIdentity> parent = host_.identifyPath(hostParentOf(host_, name));
    return parent.ok() && parent.value.kind == host::FileKind::Directory;
  }

  // Why the host cannot look at the name at all (not for a missing file).
  Reason lookupProblem(host::Condition condition, const ResolvedName& name, std::string_view written) {
    if (condition == host::Condition::NameTooLong) return pathTooLongText();
    if (condition == host::Condition::AccessRefused) return directoryNotSearchableText();
    if (condition == host::Condition::NoSuchDirectory) {
      return parentIsDirectory(name) ? predicate(linkLeadsNowhereText()) : directoryMissingText(written);
    }
    return predicate(withValues("{} (no command is given, as the system tells no more of the cause)",
                                messageFor(errorNumberFor(condition, FileOperation::OpenOutput))));
  }

  // Why a file the run must rewrite cannot be, with who owns it and as whom
  // the check asks, where the host tells owners.
  // A file of another user's is told of with the others (tookFromChecker),
  // so one told here is the asker's own, whose mode keeps it from writing.
  std::string withOwner(const std::string& reason, const std::string& path) {
    std::optional<host::Ownership> ownership = host_.checkerQuestions().ownershipOf(path);
    std::optional<std::string> start = startDirectory();
    if (!ownership || !start) {
      return withValues("{}; let the user the run starts as write it (no command is given, as this system names no "
                        "owner)",
                        reason);
    }
    std::string cure = asNightUser("chmod u+w " + shellWord(pastedPath(path, *start)));
    return withValues("{} (owned by {}; this check runs as {}); `{}` lets its owner write it",
                      reason, ownership->owner, ownership->asker, cure);
  }

  // A finding on the state file: the sentence with its problem put in.
  void reportStateProblem(MessageText<1> sentence, const std::string& problem) {
    report(Severity::Error, statePlace(), withValues(sentence, problem));
  }

  // The state a run reads, or none when CURRENT.SCN cannot be read or
  // rewritten. A missing state file is read as empty.
  std::optional<std::string> readState() {
    const Sighting& stateFile = plan_.state;
    if (!stateFile.name) {
      reportStateProblem("cannot be read: {}", ruleText(stateFile.refusal));
      return std::nullopt;
    }
    const std::string& path = stateFile.hostPath;
    const host::HostResult<host::FileIdentity>& identity = stateFile.found;
    if (identity.error == host::Condition::NoSuchFile) {
      // Missing, it can still be a news file's own name.
      if (reportStateThatIsKept()) return std::nullopt;
      std::optional<Reason> problem = creationProblem(path, *stateFile.name, kStateFileName);
      if (!problem) return std::string();
      reportStateProblem("cannot be created: {}", problem->text);
      return std::nullopt;
    }
    if (!identity.ok()) {
      reportStateProblem("cannot be read: {}", lookupProblem(identity.error, *stateFile.name, kStateFileName).text);
      return std::nullopt;
    }
    // What the run refuses before it opens the file, told before the check
    // opens it either.
    if (stateFileKindRefusal(stateFile)) {
      host::FileKind kind = identity.value.kind;
      if (kind == host::FileKind::NullDevice) {
        report(Severity::Error, statePlace(),
               withValues("reaches the null device through a link, which would forget the state every night; a "
                          "run refuses it and ends in the advice; `{}` removes the link, and the next run starts over "
                          "at the first entry",
                          asNightUser(removingCommand(pastedName(kStateFileName)))));
      } else {
        reportStateProblem("cannot be read: {}", kind == host::FileKind::NotAFile ? unreadableText() : kindText(kind));
      }
      return std::nullopt;
    }
    if (reportStateThatIsKept()) return std::nullopt;
    std::string state;
    try {
      readRotationState(files_, state);
    } catch (const RunError& failure) {
      files_.closeAll();
      // One that a run as root left behind can be read by no one else.
      if (failure.number() == ErrorNumber::PathFileAccessError && !failure.cause().lookupRefused &&
          tookFromChecker(path, kStateFileName, statePlace())) {
        stateTaken_ = true;
        return std::string();
      }
      reportStateProblem("cannot be read: {}", reasonFor(failure, kStateFileName).text);
      return std::nullopt;
    }
    host::Condition refusal = host_.checkerQuestions().writeRefusal(path);
    if (refusal == host::Condition::ReadOnly) {
      reportStateProblem("cannot be rewritten: {}", readOnlyText().text);
      return std::nullopt;
    }
    if (refusal == host::Condition::ReadOnlyFile) {
      report(Severity::Error, statePlace(), markedReadOnlyText(kStateFileName));
      return std::nullopt;
    }
    if (refusal != host::Condition::None && tookFromChecker(path, kStateFileName, statePlace())) {
      stateTaken_ = true;
    } else if (refusal != host::Condition::None) {
      reportStateProblem("cannot be rewritten: {}",
                         withOwner(std::string(messageFor(errorNumberFor(refusal, FileOperation::OpenOutput))), path));
      return std::nullopt;
    }
    if (std::optional<Finding> lineEnd = stateLineEndFinding(state, nightUser_)) report(*lineEnd);
    checkStateSharing(path);
    return state;
  }

  // Whoever may read CURRENT.SCN may lock it, and a run waits for any lock
  // in its way: one held now keeps the next run waiting, and one that
  // outlasts the wait ends it in the advice.
  void checkStateSharing(const std::string& path) {
    host::CheckerQuestions& questions = host_.checkerQuestions();
    std::string state = pastedWord(kStateFileName);
    // Only the owner can take the access away.
    std::optional<host::Ownership> ownership = questions.ownershipOf(path);
    if (questions.othersMayRead(path) && ownership && ownership->owner == ownership->asker) {
      report(Severity::Warning, statePlace(),
             withValues("others may read it, and whoever may read it may lock it and keep every run waiting; "
                        "nothing but a run reads it: `chmod o-r {}` takes their access away",
                        state));
    }
    std::optional<host::LockInTheWay> lock = questions.lockInTheWay(path);
    if (!lock) return;
    std::string wait = std::to_string(kLockWaitLimit.count());
    if (!lock->process) {
      report(Severity::Error, statePlace(),
             withValues("is locked now by a process the system does not name, as a run locks it (most likely a "
                        "run under way); a run started now waits up to {} seconds for it, then ends in the advice "
                        "and changes nothing; check again once it has let go (no command is given, as the system "
                        "does not name the process)",
                        wait));
      return;
    }
    std::string process = std::to_string(*lock->process);
    std::string holder = lock->user.empty() ? process : withValues("{} of user {}", process, lock->user);
    report(Severity::Error, statePlace(),
           withValues("is locked now by process {}; a run started now waits up to {} seconds for it, then ends in "
                      "the advice and changes nothing; the lock goes when the process ends (`kill {}`)",
                      holder, wait, process));
  }

  // A file marked read-only, with the cure that clears the mark.
  std::string markedReadOnlyText(std::string_view written) {
    std::string name = pastedName(written);
    if (!shellTakesName(name)) return withValues(kMarkedReadOnlyInWords, name);
    return withValues(kMarkedReadOnly, shellWord(name));
  }

  // A state file that is a file the rotation reads (decided as the run
  // decides it), told with the file and its line.
  bool reportStateThatIsKept() {
    std::optional<StateFileClash> clash = fileTheStateIs(plan_);
    if (!clash) return false;
    // The cure copies the file to a name beside it and puts the copy in its
    // place, so that the state file no longer shares it.
    std::string file = pastedName(clash->name);
    std::string pasted = shellWord(file);
    std::string copy = shellWord(file + ".new");
    std::string state = pastedWord(kStateFileName);
    bool named = clash->sameName || shellTakesName(file);
    std::string ownFileCure = asNightUser(withValues(kOwnFileCommand, pasted, copy, copy, pasted, state));
    if (clash->role == KeptFile::Configuration) {
      std::string subject = withValues("the configuration {} itself", configName_);
      report(Severity::Error, statePlace(),
             clash->sameName ? withValues(kStateIsConfigurationByName,
                                          configName_, asNightUser(withValues(kRenameCommand, state)), configName_)
             : named         ? withValues(kStateIsConfiguration, configName_, ownFileCure)
                             : withValues(kStateIsKeptFileInWords, subject, file));
      return true;
    }
    std::string line;
    if (std::optional<int> number = entryPlace(config_, configName_, clash->entry).line) {
      line = " on line " + std::to_string(*number);
    }
    std::string_view variant = clash->role == KeptFile::MonoNews ? "mono" : "ANSI";
    std::string subject = withValues("{} news file {} of entry {}{}", variant, clash->name, clash->entry, line);
    report(Severity::Error, statePlace(),
           clash->sameName ? withValues(kStateIsNewsFileByName, variant, clash->name, clash->entry, line)
           : named         ? withValues(kStateIsNewsFile, variant, clash->name, clash->entry, line, ownFileCure)
                           : withValues(kStateIsKeptFileInWords, subject, file));
    return true;
  }

  static std::string newsFileLabel(const Variant& variant, std::string_view entry, std::string_view name) {
    return withValues(variant.newsFileLabel, name, entry);
  }

  // Checks an entry's news file of one variant: its name, then every line,
  // read as the copy reads it.
  void checkNewsFile(const std::string& entry, const Variant& variant) {
    Place place = entryPlace(config_, configName_, entry);
    std::string name = newsFileName(entry, config_.*variant.suffix);
    // A line feed in a line of the configuration has been told of.
    if (name.find('\n') != std::string::npos) return;
    if (!fitsString(name.size())) {
      report(Severity::Error, place,
             withValues("{} is refused: the name is longer than {} bytes; give the entry a shorter name (no command "
                        "is given, as the new name is the operator's to choose)",
                        newsFileLabel(variant, entry, entry), withThousands(kMaxStringLength)));
      return;
    }
    std::string label = newsFileLabel(variant, entry, name);
    const Sighting& newsFile = plan_.newsOf(entry)->*variant.news;
    if (const std::optional<ResolvedName>& resolvedName = newsFile.name) {
      if (resolvedName->device == DeviceName::Console || resolvedName->device == DeviceName::Null) {
        // Reading the console would wait for the operator; the run copies
        // whatever these devices give.
        report(Severity::Warning, place,
               withValues("{} names the device CON or NUL, not a file; give the entry another name (no command is "
                          "given, as the new name is the operator's to choose)",
                          label));
        return;
      }
      reportShaping(place, name);
      // A device reached through a path is never read: the terminal would
      // wait for the keyboard.
      if (std::string device = deviceBehind(newsFile); !device.empty()) {
        report(Severity::Error, place, withReason(label, predicate(device)));
        return;
      }
    }
    std::string start;
    NewsLook look;
    try {
      files_.open(name, kNewsFile, OpenMode::Input, kNewsBufferSize);
      start = leadingBytesOf(kNewsFile);
      files_.copyLines(kNewsFile, look);
      files_.closeAll();
      copiedSizes_[{entry, &variant}] = look.copiedBytes();
    } catch (const RunError& failure) {
      files_.closeAll();
      reportNewsFileFailure(place, label, failure, name, entry, look.lineFeedInLineStopped());
      return;
    }
    if (look.lineFeedsAlone()) {
      report(Severity::Warning, place, withCure(kNewsLineFeedsAlone, crLfCure(name), label));
    } else if (endsItsFirstLineTwice(start)) {
      report(Severity::Warning, place, withCure(kNewsConvertedTwice, lineEndsCure(name), label));
    }
    reportNewsEncoding(place, label, name, look.byteOrderMark(), look.savedAsUtf8());
  }

  // News saved by an editor that writes UTF-8, which the board shows as
  // code page 437 bytes: its byte-order mark, its characters, or both.
  void reportNewsEncoding(const Place& place, const std::string& label, const std::string& name,
                          bool byteOrderMark, bool savedAsUtf8) {
    if (savedAsUtf8) {
      report(Severity::Warning, place,
             withCure(byteOrderMark ? kNewsUtf8WithByteOrderMark : kNewsUtf8, cp437Cure(name, byteOrderMark), label));
    } else if (byteOrderMark) {
      report(Severity::Warning, place, withCure(kNewsByteOrderMark, byteOrderMarkCure(name), label));
    }
  }

  void reportNewsFileFailure(const Place& place, const std::string& label, const RunError& failure,
                             const std::string& name, std::string_view entry, bool lineFeedInLineStopped) {
    ErrorNumber number = failure.number();
    if (number == ErrorNumber::BadFileName || number == ErrorNumber::DeviceUnavailable) {
      if (std::optional<NameRule> rule = failure.cause().rule) {
        report(Severity::Error, place, withValues("{} is refused{}: {}", label, shapingHint(entry), ruleText(*rule)));
        return;
      }
    }
    // A line that fails as too long keeps what was read of it.
    if (number == ErrorNumber::IllegalFunctionCall && lineFeedInLineStopped) {
      report(Severity::Error, place,
             withCure(kNewsLongLineOfLineFeeds, crLfCure(name), label, withThousands(kMaxStringLength)));
      return;
    }
    report(Severity::Error, place, withReason(label, reasonFor(failure, name)));
  }

  // How the shaping reads the entry on its own, when that explains a refusal.
  std::string shapingHint(std::string_view entry) {
    std::optional<ResolvedName> resolvedEntry = resolved(entry);
    if (!resolvedEntry) return "";
    std::optional<std::string> shaped = reshapedLastPart(entry, *resolvedEntry);
    if (!shaped) return "";
    return withValues(" ({} is read as {})", lastPartAsWritten(entry), *shaped);
  }

  // The target of the next night, that of the entry given.
  void checkTarget(const Variant& variant, const std::string& entry) {
    const std::string& target = config_.*variant.target;
    // A line feed in a line of the configuration has been told of.
    if (target.find('\n') != std::string::npos) return;
    Place place = configPlace(variant.targetLine);
    std::string label = withValues(variant.targetLabel, target);
    if (!typeCommandFits(target)) {
      report(Severity::Error, place,
             withValues("{}: its TYPE command would pass {} characters; give it a shorter name (no command is "
                        "given, as the new name is the operator's to choose)",
                        label, std::to_string(kMaxCommandLength)));
    }
    if (!interpreterTakesName(target)) {
      report(Severity::Error, place,
             withValues("{}: the display's command interpreter would change a character of it even within double "
                        "quotes (a % or \"), so the display refuses it and the run ends in the advice after the "
                        "copies: keep such characters out of the name (no command is given, as the new name is the "
                        "operator's to choose)",
                        label));
    }
    if (target.empty()) {
      report(Severity::Error, place, withValues("{} is refused: {}", label, emptyNameText()));
      return;
    }
    const Sighting& targetFile = plan_.*variant.targetSighting;
    if (std::optional<NameRule> rule = targetFile.refusingRule()) {
      if (&variant == &kAnsi && byteOrderMarkTold_) return;
      report(Severity::Error, place, withValues("{} is refused: {}", label, ruleText(*rule)));
      return;
    }
#if defined(_WIN32)
    if (targetFile.name->device == DeviceName::Console) {
      report(Severity::Error, place, withValues(kTargetIsConsole, label));
    }
#endif
    if (!targetFile.isDiskName()) return;
    reportShaping(place, target);
    checkTargetIsNotKept(variant, entry);
    if (std::optional<Reason> problem = targetFileProblem(targetFile, place)) {
      report(Severity::Error, place, withReason(label, *problem));
    }
  }

  // A target may not be a file the run keeps (decided as the run decides
  // it): the configuration, CURRENT.SCN, or a news file of any entry.
  void checkTargetIsNotKept(const Variant& variant, const std::string& entry) {
    const std::string& target = config_.*variant.target;
    Place place = configPlace(variant.targetLine);
    std::string label = withValues(variant.targetLabel, target);
    std::vector<KeptSighting> keptFiles = keptFilesOf(plan_, entry);
    const KeptSighting* kept = keptFileTargetIs(plan_.*variant.targetSighting, keptFiles);
    if (!kept) return;
    switch (kept->role) {
      case KeptFile::Configuration:
        report(Severity::Error, place,
               withValues("{} is the configuration {}; the run refuses to overwrite a file it keeps: name another "
                          "target (no command is given, as its name is the operator's to choose)",
                          label, configName_));
        return;
      case KeptFile::State:
        report(Severity::Error, place,
               withValues("{} is the state file {}; the run refuses to overwrite a file it keeps: name another "
                          "target (no command is given, as its name is the operator's to choose)",
                          label, kStateFileName));
        return;
      case KeptFile::MonoNews:
      case KeptFile::AnsiNews: {
        const Variant& news = kept->role == KeptFile::MonoNews ? kMono : kAnsi;
        std::string source = newsFileLabel(news, kept->entry, kept->file->written);
        std::string onLine;
        if (std::optional<int> line = entryPlace(config_, configName_, kept->entry).line) {
          onLine = withValues(" on line {}", std::to_string(*line));
        }
        MessageText<3> sentence =
            kept->entry == entry && &news == &variant
                ? MessageText<3>("{} is {}{} under another name or a link; the copy refuses to overwrite its source: "
                                 "name another target (no command is given, as its name is the operator's to choose)")
                : MessageText<3>("{} is {}{}; the run refuses to overwrite a file it keeps: name another target (no "
                                 "command is given, as its name is the operator's to choose)");
        report(Severity::Error, place, withValues(sentence, label, source, onLine));
      }
    }
  }

  void checkTargetsAreTwoFiles() {
    if (!targetsAreOneFile(plan_)) return;
    report(Severity::Error, configPlace(kMonoTargetLine),
           withValues("mono target {} is ANSI target {} of line {}, one file: the ANSI copy would overwrite the "
                      "mono one, so the run refuses both; {}",
                      config_.currentMonoFile, config_.currentAnsiFile, std::to_string(kAnsiTargetLine),
                       targetsOfOneFileCure()));
  }

  // What makes two targets two files, by how they came to be one: one name
  // written twice, a link, or two names of one file on disk.
  std::string targetsOfOneFileCure() {
    const Sighting& mono = plan_.monoTarget;
    const Sighting& ansi = plan_.ansiTarget;
    if (mono.name->dosName == ansi.name->dosName) {
      return "both lines name that file: write on line 2 the name the board shows its mono news under, which no "
             "command can know";
    }
    for (const Sighting* target : {&mono, &ansi}) {
      if (host_.checkerQuestions().isSymbolicLink(target->hostPath)) {
        return withValues("{} is a link: `{}` lets the run make it a file of its own",
                          target->written, asNightUser(removingCommand(pastedName(target->written))));
      }
    }
    return withValues("they are two names of it: `{}` lets the run make {} a file of its own",
                      asNightUser(removingCommand(pastedName(mono.written))), mono.written);
  }

  // Why the copy could not write the target, as its open for output would
  // find; none when it could.
  std::optional<Reason> targetFileProblem(const Sighting& target, const Place& place) {
    const std::string& path = target.hostPath;
    const std::string& written = target.written;
    const host::HostResult<host::FileIdentity>& found = target.found;
    if (found.error == host::Condition::NoSuchFile) return creationProblem(path, *target.name, written);
    if (!found.ok()) return lookupProblem(found.error, *target.name, written);
    // What the copy's open refuses, and the terminal, which a run without
    // one (cron, a service) cannot write.
    host::FileKind kind = found.value.kind;
    if (refusalOfKind(kind, OpenMode::Output) || kind == host::FileKind::Terminal) return predicate(kindText(kind));
    host::Condition refusal = host_.checkerQuestions().writeRefusal(path);
    if (refusal == host::Condition::None) return std::nullopt;
    if (refusal == host::Condition::ReadOnly) {
      return predicate(withReason("cannot be written", readOnlyText()));
    }
    if (refusal == host::Condition::ReadOnlyFile) return predicate(markedReadOnlyText(written));
    if (tookFromChecker(path, written, place)) return std::nullopt;
    return predicate(withOwner("cannot be written", path));
  }

  // The copies of the next night rewrite each target in place, the mono one
  // first: each needs the blocks its news takes beyond those the target
  // holds now, from what its file system has left after the copy before it,
  // and may grow no larger than the process's file size limit.
  void checkRoomForCopies(const std::string& entry) {
    std::map<std::uint64_t, std::int64_t> taken;
    for (const Variant* variant : {&kMono, &kAnsi}) {
      auto copied = copiedSizes_.find({entry, variant});
      const Sighting& target = plan_.*variant->targetSighting;
      bool fileOrNothing = target.found.ok() ? target.found.value.kind == host::FileKind::RegularFile
                                             : target.found.error == host::Condition::NoSuchFile;
      if (copied == copiedSizes_.end() || !target.isDiskName() || !fileOrNothing) continue;
      std::optional<host::Room> room = host_.checkerQuestions().roomFor(target.hostPath);
      if (!room) continue;
      std::string label = withValues(variant->targetLabel, config_.*variant->target);
      std::int64_t size = copied->second;
      if (room->fileSizeLimit && size > *room->fileSizeLimit) {
        report(Severity::Error, configPlace(variant->targetLine),
               withValues("{} would grow to {} bytes, past the file size limit of {} bytes this check runs under, so "
                          "a run under it stops the copy there and ends in the advice; start the run where no such "
                          "limit holds (`ulimit -f unlimited` lifts it, where the hard limit allows)",
                          label, withThousands(size), withThousands(*room->fileSizeLimit)));
      }
      std::int64_t blocks = (size + room->blockSize - 1) / room->blockSize * room->blockSize;
      std::int64_t needed = std::max<std::int64_t>(blocks - room->held, 0);
      std::int64_t& takenThere = taken[room->device];
      std::int64_t left = std::max<std::int64_t>(room->free - takenThere, 0);
      takenThere += needed;
      if (needed <= left) continue;
      report(Severity::Error, configPlace(variant->targetLine),
             withValues("{} needs {} bytes more than it holds for the news of {}, and its file system {} has {} "
                        "free{}; the copy stops where the room ends and the run ends in the advice; free {} bytes "
                        "on {} (no command is given, as what may go is the operator's to choose)",
                        label, withThousands(needed), entry, room->fileSystem, withThousands(left),
                         takenThere > needed ? " after the mono copy" : "", withThousands(needed - left),
                         room->fileSystem));
    }
  }

  // An interpreter that is a program must be handed the target's TYPE
  // command as written (one left unset or empty is told of apart).
  bool interpreterTakesName(const std::string& target) {
    const std::optional<std::string>& program = plan_.interpreter;
    return !program || program->empty() || host_.checkerQuestions().handsOverAsWritten(typeCommandFor(target));
  }

  // The display runs each TYPE through the interpreter the run chooses; one
  // that cannot be started fails the display after the copies.
  void checkInterpreter() {
    const std::optional<std::string>& program = plan_.interpreter;
    if (!program) return;
    if (program->empty()) {
      report(Severity::Error, comspecPlace(),
             "is set but empty, so the display has no program to start: unset it, or name the program, where the "
             "run is started (no command is given, as the environment a run starts in is not this shell's)");
      return;
    }
    host::Condition refusal = host_.checkerQuestions().startRefusal(*program);
    if (refusal == host::Condition::None) return;
    std::string_view reason = refusal == host::Condition::NoSuchFile || refusal == host::Condition::NoSuchDirectory
                                  ? "does not exist"
                                  : "is not a program this system can start";
    report(Severity::Error, comspecPlace(),
           withValues("the display's command interpreter {} cannot be started ({}); the run ends in the advice "
                      "after the copies; unset COMSPEC, or name a program that starts, where the run is started (no "
                      "command is given, as the environment a run starts in is not this shell's)",
                      *program, reason));
  }

  // A cure's command as the operator pastes it: for root to run as the user
  // the nights run as, when the check was started as root.
  std::string asNightUser(std::string_view command) const { return asUser(command, nightUser_); }

#if defined(_WIN32)
  // cmd.exe has no command that mends these: the finding says what to do.
  std::string lineEndsCure(std::string_view) { return {}; }
  std::string byteOrderMarkCure(std::string_view) { return {}; }
  std::string crLfCure(std::string_view) { return {}; }
  std::string cp437Cure(std::string_view, bool) { return {}; }
#else
  // Ends every line of the file in one CR LF, whatever each ended in.
  std::string lineEndsCure(std::string_view name) {
    return asNightUser(withValues(kLineEndsCommand, pastedWord(name)));
  }
  std::string byteOrderMarkCure(std::string_view name) {
    return asNightUser(withValues(kByteOrderMarkCommand, pastedWord(name)));
  }
  // Ends each line feed alone in CR LF, escape codes and all.
  std::string crLfCure(std::string_view name) { return asNightUser(withValues(kCrLfCommand, pastedWord(name))); }
  // Gives back the code page 437 bytes of art saved as UTF-8, byte for byte,
  // in the file itself (through a link, keeping its mode), the byte-order
  // mark taken off first.
  std::string cp437Cure(std::string_view name, bool byteOrderMark) {
    std::string file = pastedName(name);
    std::string word = shellWord(file);
    std::string beside = shellWord(file + ".437");
    std::string converted = withValues(kCp437Command, word, beside, beside, word, beside);
    if (byteOrderMark) converted = withValues("{} && {}", withValues(kByteOrderMarkCommand, word), converted);
    return asNightUser(converted);
  }
#endif

  // The name of a file as a command pasted in the start directory takes it.
  std::string pastedWord(std::string_view name) { return shellWord(pastedName(name)); }

  // The same, before the shell's quoting.
  std::string pastedName(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    std::optional<std::string> start = startDirectory();
    if (!resolvedName || !start) return std::string(name);
    const Sighting* planned = plan_.sightingOf(*resolvedName);
    return pastedPath(planned ? planned->hostPath : hostPathOf(host_, *resolvedName), *start);
  }

  // The directory where names without a directory are looked up, when the
  // system can tell it.
  std::optional<std::string> startDirectory() {
    std::optional<ResolvedName> stateName = resolved(kStateFileName);
    if (!stateName) return std::nullopt;
    return hostParentOf(host_, *stateName);
  }

  // A file the run must rewrite that belongs to another user than the one
  // the check runs as, as after a run as root, is kept to be told of with the
  // others in one finding; false for one the checker owns.
  bool tookFromChecker(const std::string& path, std::string_view written, const Place& place) {
    std::optional<host::Ownership> ownership = host_.checkerQuestions().ownershipOf(path);
    if (!ownership || ownership->owner == ownership->asker) return false;
    if (taken_.empty()) takenPlace_ = place;
    taken_.push_back({std::string(written), pastedWord(written), ownership->owner, ownership->asker});
    return true;
  }

  void reportTakenFiles() {
    if (taken_.empty()) return;
    std::vector<std::string_view> names;
    std::vector<std::string_view> owners;
    std::string paths;
    for (const TakenFile& file : taken_) {
      names.push_back(file.written);
      if (std::find(owners.begin(), owners.end(), file.owner) == owners.end()) owners.push_back(file.owner);
      paths += (paths.empty() ? "" : " ") + file.pasted;
    }
    const std::string& asker = taken_.front().asker;
    report(Severity::Error, takenPlace_,
           withValues(taken_.size() == 1 ? kFileTaken : kFilesTaken,
                      listed(names), asker, listed(owners), shellWord(asker), paths));
  }

  // "A", "A and B", "A, B and C".
  static std::string listed(const std::vector<std::string_view>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
      text += items[i];
    }
    return text;
  }

  // A check that fails, of a configuration in another directory than the
  // one the run would start in, names the directory the operator likely
  // meant.
  void reportStartDirectoryElsewhere() {
    if (!foundErrors_ || !configLoaded_) return;
    std::optional<ResolvedName> configName = resolved(configPath_);
    std::optional<std::string> start = startDirectory();
    if (!configName || !start) return;
    std::string configDirectory = hostParentOf(host_, *configName);
    if (configDirectory == *start) return;
    std::string configFile = hostPathOf(host_, *configName).substr(configDirectory.size());
    configFile.erase(0, configFile.find_first_not_of("\\/"));
    report(Severity::Note, configPlace(),
           shellTakesName(configDirectory)
               ? withValues(kStartDirectoryElsewhere,
                            configDirectory, *start, shellWord(configDirectory), shellWord(configFile))
               : withValues(kStartDirectoryElsewhereInWords, configDirectory, *start, configFile));
  }

  // Where the names without a directory are looked up: the current
  // directory, as a clause that ends a note.
  std::string lookupClause() {
    NameResolution state = resolutionOf(kStateFileName, host_);
    if (!state.name) {
      return state.refusal == NameRule::CurrentDirectoryTooLong
                 ? "names without a directory cannot be looked up: the current directory's path is longer than the "
                   "system gives"
                 : "names without a directory cannot be looked up: the current directory is gone";
    }
    return withValues("names without a directory are looked up in {}", hostParentOf(host_, *state.name));
  }

  void reportSummary(const std::string& entry) {
    std::string mono = newsFileName(entry, config_.monoSuffix);
    std::string ansi = newsFileName(entry, config_.ansiSuffix);
    report(Severity::Note, configPlace(),
           withValues("the next run selects {} and copies {} over {} and {} over {}; {}",
                      entry, mono, config_.currentMonoFile, ansi, config_.currentAnsiFile, lookupClause()));
  }

  host::Host& host_;
  FileTable files_;
  NightPlan plan_;
  // The configuration's first bytes, for the marks of a file saved in a form
  // the run cannot read.
  std::string configStart_;
  bool surplusLineBlank_ = false;
  std::string configName_;
  std::string configPath_;
  // The user the check asks as, started as root; none when it was not.
  std::optional<std::string> nightUser_;
  RotationConfig config_;
  bool foundErrors_ = false;
  bool outputLost_ = false;
  bool byteOrderMarkTold_ = false;
  bool configLoaded_ = false;
  // CURRENT.SCN belongs to another user: the run ends in the advice before
  // its copies, which are checked all the same.
  bool stateTaken_ = false;
  struct TakenFile {
    std::string written;
    std::string pasted;
    std::string owner;
    std::string asker;
  };
  std::vector<TakenFile> taken_;
  Place takenPlace_;
  // The bytes the copy of each entry's news file writes, where it was read
  // to its end.
  std::map<std::pair<std::string, const Variant*>, std::int64_t> copiedSizes_;
};

// Started as root, the check asks as the user the nights run as: the owner
// of the start directory, when not root (or else, once the check has found
// it, of the configuration).
std::optional<std::string> becomeOwnerOfStartDirectory(host::Host& host) {
  std::optional<ResolvedName> state = resolutionOf(kStateFileName, host).name;
  return state ? host.checkerQuestions().becomeOwnerOf(hostParentOf(host, *state)) : std::nullopt;
}

}  // namespace

int refuseCheckUsage(host::Host& host) {
  host.writeConsole(withValues("usage: {}", check_texts::kCheckSynopsis) + std::string(check_texts::kFindingEnd));
  return kCheckUsageError;
}

int checkConfiguration(host::Host& host, std::string_view configName) {
  std::optional<std::string> configPath = parameterOf(configName);
  if (!configPath) return refuseCheckUsage(host);
  std::optional<std::string> nightUser = becomeOwnerOfStartDirectory(host);
  return ConfigurationCheck(host, configName, *configPath, std::move(nightUser)).run();
}

}  // namespace newsjuggle
