#include "config_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check_findings.h"
#include "check_texts.h"
#include "command_interpreter.h"
#include "command_tail.h"
#include "console_texts.h"
#include "dos_string.h"
#include "host_errors.h"
#include "kept_files.h"
#include "name_findings.h"
#include "name_resolution.h"
#include "news_copy.h"
#include "rotation_config.h"
#include "rotation_findings.h"
#include "rotation_state.h"
#include "run_error.h"
#include "text_line_file.h"
#include "tool_options.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

constexpr int kNewsFile = 1;
// How much of the configuration is looked at for the marks of a file saved
// in a form the run cannot read: a byte-order mark, or its first line end.
constexpr std::size_t kConfigStartBytes = 512;
constexpr std::string_view kConvertedTwiceEnd = "\r\r\n";

// Whether a text file's first line ends in CR CR LF, as after converting it
// twice.
bool endsItsFirstLineTwice(std::string_view start) {
  std::size_t end = start.find_first_of("\r\n");
  return end != std::string_view::npos && start.substr(end).starts_with(kConvertedTwiceEnd);
}

// One of the two copies a run makes: which suffix, which target.
struct Variant {
  std::string_view newsFileRole;
  std::string_view targetRole;
  int targetLine;
  const std::string RotationConfig::*suffix;
  const std::string RotationConfig::*target;
};

const Variant kMono{t::kMonoNewsFile, t::kMonoTarget, kMonoTargetLine, &RotationConfig::monoSuffix,
                    &RotationConfig::currentMonoFile};
const Variant kAnsi{t::kAnsiNewsFile, t::kAnsiTarget, kAnsiTargetLine, &RotationConfig::ansiSuffix,
                    &RotationConfig::currentAnsiFile};

class ConfigurationCheck {
 public:
  ConfigurationCheck(host::Host& host, std::string_view configName, std::string configPath)
      : host_(host), files_(host), configName_(configName), configPath_(std::move(configPath)) {}

  int run() {
    reportShaping(configPlace(), configPath_);
    if (!loadConfiguration()) return endWithoutSelection();
    configLoaded_ = true;
    if (configurationConvertedTwice()) {
      // Every other line is empty, the mono target's among them, so each
      // later finding would only echo the cause.
      report(Severity::Note, configPlace(), std::string(t::kEndsInAdvice) + lookupDirectoryText());
      return status();
    }
    checkByteOrderMark();
    report(blanksAtEndsFindings(config_, configName_));
    std::optional<std::string> state = readState();
    if (!state) return endWithoutSelection();
    if (!stateEndsInLineFeed_) {
      if (std::optional<Finding> stateEntry = stateEntryFinding(config_, *state)) report(*stateEntry);
    }
    Rotation rotation = rotationFrom(config_, *state);
    report(lineFeedLineFindings(config_, configName_, pastedWord(configPath_), rotation));
    report(leftOutEntryFindings(config_, configName_, rotation));
    const std::vector<std::string>& selections = rotation.selections;
    for (const std::string& entry : selections) {
      // The state's line feed has been told of; the names it makes are refused.
      if (stateEndsInLineFeed_ && entry == *state) continue;
      checkNewsFile(entry, kMono);
      checkNewsFile(entry, kAnsi);
    }
    checkTarget(kMono, selections);
    checkTarget(kAnsi, selections);
    checkTargetsAreTwoFiles();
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

  int status() const {
    if (outputLost_) return kAnswerNotWritten;
    return foundErrors_ ? kCheckFoundErrors : kCheckPassed;
  }

  int endWithoutSelection() {
    reportStartDirectoryElsewhere();
    report(Severity::Note, configPlace(), std::string(t::kNoSelection) + lookupDirectoryText());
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

  // "the configuration", as the subject of a finding.
  static std::string configurationSubject() {
    std::string_view subject = t::kTheConfiguration;
    subject.remove_suffix(t::kSpace.size());
    return std::string(subject);
  }

  static std::string withReason(const std::string& subject, const std::string& reason) {
    bool clause = std::string_view(reason).starts_with(t::kClauseStart);
    return subject + std::string(clause ? t::kPlaceEnd : t::kSpace) + reason;
  }

  // Why the run's open or read of a file raised this number.
  std::string failureText(ErrorNumber number, std::string_view name) {
    // The host takes no path this long: the run reads that as a path not found.
    if (number == ErrorNumber::PathNotFound && isTooLongForHost(name, host_)) return std::string(t::kPathTooLong);
    switch (number) {
      case ErrorNumber::FileNotFound: return std::string(isDirectory(name) ? t::kIsDirectory : t::kDoesNotExist);
      case ErrorNumber::PathNotFound: return std::string(t::kDirectoryMissing) + directoryShapingHint(name);
      case ErrorNumber::PathFileAccessError:
        return std::string(isLookupRefused(name) ? t::kDirectoryNotSearchable : t::kCannotBeRead);
      case ErrorNumber::BadFileNameOrNumber: return std::string(t::kEmptyName);
      case ErrorNumber::IllegalFunctionCall: return longLineText();
      case ErrorNumber::BadFileName:
      case ErrorNumber::DeviceUnavailable: {
        std::optional<NameRule> rule = nameRefusalOf(name, host_);
        return rule ? ruleText(*rule) : std::string(t::kIsDevice);
      }
      default: return std::string(t::kCannotBeReadBecause) + std::string(messageFor(number));
    }
  }

  std::optional<ResolvedName> resolved(std::string_view name) { return resolutionOf(name, host_).name; }

  std::optional<host::FileIdentity> identityOf(const ResolvedName& name) {
    if (name.device != DeviceName::None) return std::nullopt;
    host::HostResult<host::FileIdentity> identity = host_.identifyPath(hostPathOf(host_, name));
    if (!identity.ok()) return std::nullopt;
    return identity.value;
  }

  // Whether the host may not even look the name up: a directory on its way
  // cannot be searched by the user the check runs as.
  bool isLookupRefused(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    return resolvedName && resolvedName->device == DeviceName::None &&
           host_.identifyPath(hostPathOf(host_, *resolvedName)).error == host::Condition::AccessRefused;
  }

  bool isDirectory(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (!resolvedName) return false;
    std::optional<host::FileIdentity> identity = identityOf(*resolvedName);
    return identity && identity->kind == host::FileKind::Directory;
  }

  // What a disk name reaches that a run must not read as a file (the
  // terminal, another device), told before anything is opened; empty for a
  // name that may be read.
  std::string_view deviceBehind(const ResolvedName& name) {
    std::optional<host::FileIdentity> identity = identityOf(name);
    if (!identity) return {};
    if (identity->kind == host::FileKind::Terminal) return t::kReachesTerminal;
    if (identity->kind == host::FileKind::OtherDevice) return t::kIsDevice;
    return {};
  }

  // The first bytes of the file under the name, when it is a disk file.
  std::string leadingBytes(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (!resolvedName) return "";
    std::optional<host::FileIdentity> identity = identityOf(*resolvedName);
    if (!identity || identity->kind != host::FileKind::RegularFile) return "";
    host::HostResult<std::unique_ptr<host::File>> opened =
        host_.openFile(hostPathOf(host_, *resolvedName), host::HostAccess::ReadOnly, false);
    if (!opened.ok()) return "";
    std::string bytes(kConfigStartBytes, '\0');
    host::HostResult<std::size_t> read = opened.value->read(bytes.data(), bytes.size());
    opened.value->close();
    bytes.resize(read.ok() ? read.value : 0);
    return bytes;
  }

  // The name as the shaping reads it, for each part it changes.
  void reportShaping(const Place& place, std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (!resolvedName) return;
    if (std::optional<std::string> shaped = reshapedLastPart(name, *resolvedName)) {
      report(Severity::Warning, place, std::string(lastPartAsWritten(name)) + std::string(t::kReadAs) + *shaped);
    }
  }

  bool loadConfiguration() {
    try {
      loadRotationConfig(files_, configPath_, config_);
      return true;
    } catch (const RunError& failure) {
      files_.closeAll();
      reportLoadFailure(failure.number());
      return false;
    }
  }

  void reportLoadFailure(ErrorNumber number) {
    switch (number) {
      case ErrorNumber::InputPastEndOfFile: {
        // The lines read before the end hold the line feeds that ended no line.
        bool lineFeedsOnly = false;
        for (const std::string* line : {&config_.currentAnsiFile, &config_.currentMonoFile, &config_.ansiSuffix}) {
          lineFeedsOnly = lineFeedsOnly || line->find('\n') != std::string::npos;
        }
        report(Severity::Error, configPlace(),
               lineFeedsOnly ? withValues(t::kConfigLineFeedsOnly, {pastedWord(configPath_)}) : std::string(t::kTooFewLines));
        return;
      }
      case ErrorNumber::SubscriptOutOfRange: {
        constexpr int kSurplusLine = kHeaderLines + kEntrySlots + 1;
        std::string text = std::string(t::kEntryBefore) + std::to_string(kEntrySlots + 1) +
                           std::string(t::kTooManyEntriesMiddle) + std::to_string(kEntrySlots) +
                           std::string(t::kTooManyEntriesAfter);
        if (configLineIsBlank(kSurplusLine)) text += t::kSurplusEntryBlank;
        report(Severity::Error, configPlace(kSurplusLine), text);
        return;
      }
      case ErrorNumber::IllegalFunctionCall:
        report(Severity::Error, configPlace(), withReason(configurationSubject(), longLineText()));
        return;
      default:
        report(Severity::Error, configPlace(),
               withReason(configurationSubject(), failureText(number, configPath_)));
    }
  }

  // Whether the configuration's line is empty, read as the loader reads it.
  bool configLineIsBlank(int wanted) {
    std::string line;
    try {
      files_.open(configPath_, kNewsFile, OpenMode::Input);
      for (int number = 1; number <= wanted; ++number) files_.readLine(kNewsFile, line);
      files_.closeAll();
    } catch (const RunError&) {
      files_.closeAll();
      return false;
    }
    return line.empty();
  }

  // A configuration whose lines end in CR CR LF, told once as the cause.
  bool configurationConvertedTwice() {
    if (!endsItsFirstLineTwice(leadingBytes(configPath_))) return false;
    report(Severity::Error, configPlace(kAnsiTargetLine),
           withValues(t::kConfigConvertedTwice, {pastedWord(configPath_)}));
    return true;
  }

  // A byte-order mark is read as the start of the ANSI target's name. It is
  // told once, in place of what the naming rules then say of that name.
  void checkByteOrderMark() {
    if (!config_.currentAnsiFile.starts_with(t::kByteOrderMarkBytes) ||
        !leadingBytes(configPath_).starts_with(t::kByteOrderMarkBytes)) {
      return;
    }
    bool refused = nameRefusalOf(config_.currentAnsiFile, host_).has_value();
    report(refused ? Severity::Error : Severity::Warning, configPlace(kAnsiTargetLine),
           withValues(t::kConfigByteOrderMark, {pastedWord(configPath_)}));
    byteOrderMarkTold_ = true;
  }

  // Why a missing file could not be created under the host path; empty
  // when it could.
  std::string creationProblem(const std::string& path, const ResolvedName& name, std::string_view written) {
    host::Condition refusal = host_.inspection().creationRefusal(path);
    if (refusal == host::Condition::None) return "";
    if (refusal == host::Condition::NoSuchDirectory || refusal == host::Condition::NoSuchFile) {
      return parentIsDirectory(name) ? std::string(t::kLinkLeadsNowhere)
                                     : std::string(t::kDirectoryMissing) + directoryShapingHint(written);
    }
    if (refusal == host::Condition::NameTooLong) return std::string(t::kPathTooLong);
    if (refusal == host::Condition::ReadOnly) return std::string(t::kReadOnlyFileSystem);
    return std::string(t::kDirectoryNotWritable);
  }

  bool parentIsDirectory(const ResolvedName& name) {
    host::HostResult<host::FileIdentity> parent = host_.identifyPath(hostParentOf(host_, name));
    return parent.ok() && parent.value.kind == host::FileKind::Directory;
  }

  // Why the host cannot look at the name at all (not for a missing file).
  std::string lookupProblem(host::Condition condition, const ResolvedName& name, std::string_view written) {
    if (condition == host::Condition::NameTooLong) return std::string(t::kPathTooLong);
    if (condition == host::Condition::AccessRefused) return std::string(t::kDirectoryNotSearchable);
    if (condition == host::Condition::NoSuchDirectory) {
      return parentIsDirectory(name) ? std::string(t::kLinkLeadsNowhere)
                                     : std::string(t::kDirectoryMissing) + directoryShapingHint(written);
    }
    return std::string(messageFor(errorNumberFor(condition, FileOperation::OpenOutput)));
  }

  // Who owns a file the run must rewrite, and as whom the check asks.
  std::string ownershipText(const std::string& path) {
    std::optional<host::Ownership> ownership = host_.inspection().ownershipOf(path);
    if (!ownership) return "";
    return std::string(t::kOwnedBy) + ownership->owner + std::string(t::kCheckRunsAs) + ownership->asker +
           std::string(t::kHintAfter);
  }

  void reportStateProblem(std::string_view before, const std::string& problem) {
    report(Severity::Error, statePlace(), std::string(before) + problem);
  }

  // The state a run reads, or none when CURRENT.SCN cannot be read or
  // rewritten. A missing state file is read as empty.
  std::optional<std::string> readState() {
    std::optional<ResolvedName> stateName = resolved(kStateFileName);
    if (!stateName) {
      reportStateProblem(t::kCannotBeReadBecause, failureText(ErrorNumber::DeviceUnavailable, kStateFileName));
      return std::nullopt;
    }
    std::string path = hostPathOf(host_, *stateName);
    host::HostResult<host::FileIdentity> identity = host_.identifyPath(path);
    if (identity.error == host::Condition::NoSuchFile) {
      // Missing, it can still be a news file's own name.
      if (reportStateThatIsKept()) return std::nullopt;
      std::string problem = creationProblem(path, *stateName, kStateFileName);
      if (problem.empty()) return std::string();
      reportStateProblem(t::kStateCannotBeCreated, problem);
      return std::nullopt;
    }
    if (!identity.ok()) {
      reportStateProblem(t::kCannotBeReadBecause, lookupProblem(identity.error, *stateName, kStateFileName));
      return std::nullopt;
    }
    if (identity.value.kind == host::FileKind::Directory) {
      reportStateProblem(t::kCannotBeReadBecause, std::string(t::kIsDirectory));
      return std::nullopt;
    }
    if (std::string_view device = deviceBehind(*stateName); !device.empty()) {
      reportStateProblem(t::kCannotBeReadBecause, std::string(device));
      return std::nullopt;
    }
    // What the run refuses before it opens the file, told before the check
    // opens it either.
    if (std::optional<ErrorNumber> refused = stateFileKindRefusal(host_)) {
      if (identity.value.kind == host::FileKind::NullDevice) {
        report(Severity::Error, statePlace(),
               "reaches the null device through a link, which would forget the state every night; a run refuses "
               "it and ends in the advice");
      } else {
        reportStateProblem(t::kCannotBeReadBecause, failureText(*refused, kStateFileName));
      }
      return std::nullopt;
    }
    if (reportStateThatIsKept()) return std::nullopt;
    std::string state;
    try {
      readRotationState(files_, state);
    } catch (const RunError& failure) {
      files_.closeAll();
      reportStateProblem(t::kCannotBeReadBecause, failureText(failure.number(), kStateFileName));
      return std::nullopt;
    }
    host::Condition refusal = host_.inspection().writeRefusal(path);
    if (refusal == host::Condition::ReadOnly) {
      reportStateProblem(t::kStateCannotBeRewritten, std::string(t::kReadOnlyFileSystem));
      return std::nullopt;
    }
    if (refusal != host::Condition::None && tookFromChecker(path, kStateFileName, statePlace())) {
      stateTaken_ = true;
    } else if (refusal != host::Condition::None) {
      reportStateProblem(t::kStateCannotBeRewritten,
                         std::string(messageFor(errorNumberFor(refusal, FileOperation::OpenOutput))) +
                             ownershipText(path));
      return std::nullopt;
    }
    if (std::optional<Finding> lineEnd = stateLineEndFinding(state)) {
      stateEndsInLineFeed_ = true;
      report(*lineEnd);
    }
    return state;
  }

  // A state file that is a file the rotation reads (decided as the run
  // decides it), told with the file and its line.
  bool reportStateThatIsKept() {
    std::optional<StateFileClash> clash = fileTheStateIs(host_, configPath_, config_);
    if (!clash) return false;
    // The cure copies the file to a name beside it and puts the copy in its
    // place, so that the state file no longer shares it.
    std::string file = pastedName(clash->name);
    std::string pasted = shellWord(file);
    std::string copy = shellWord(file + ".new");
    std::string state = pastedWord(kStateFileName);
    if (clash->role == KeptFile::Configuration) {
      report(Severity::Error, statePlace(),
             clash->sameName
                 ? withValues(t::kStateIsConfigurationByName, {configName_, state, configName_})
                 : withValues(t::kStateIsConfiguration, {configName_, pasted, copy, copy, pasted, state}));
      return true;
    }
    std::string line;
    if (std::optional<int> number = entryPlace(config_, configName_, clash->entry).line) {
      line = " on line " + std::to_string(*number);
    }
    std::string_view variant = clash->role == KeptFile::MonoNews ? "mono" : "ANSI";
    report(Severity::Error, statePlace(),
           clash->sameName
               ? withValues(t::kStateIsNewsFileByName, {variant, clash->name, clash->entry, line})
               : withValues(t::kStateIsNewsFile,
                            {variant, clash->name, clash->entry, line, pasted, copy, copy, pasted, state}));
    return true;
  }

  std::string newsFileLabel(const Variant& variant, std::string_view entry, std::string_view name) const {
    return std::string(variant.newsFileRole) + std::string(name) + std::string(t::kOfEntry) + std::string(entry);
  }

  // Checks an entry's news file of one variant: its name, then every line,
  // read as the copy reads it.
  void checkNewsFile(const std::string& entry, const Variant& variant) {
    Place place = entryPlace(config_, configName_, entry);
    std::string name = newsFileName(entry, config_.*variant.suffix);
    // A line feed in a line of the configuration has been told of.
    if (name.find('\n') != std::string::npos) return;
    if (!fitsString(name.size())) {
      report(Severity::Error, place, newsFileLabel(variant, entry, entry) + std::string(t::kRefused) +
                                         std::string(t::kNameTooLongToJoinBefore) +
                                         withThousands(kMaxStringLength) + std::string(t::kBytes));
      return;
    }
    std::string label = newsFileLabel(variant, entry, name);
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (resolvedName) {
      if (resolvedName->device == DeviceName::Console || resolvedName->device == DeviceName::Null) {
        // Reading the console would wait for the operator; the run copies
        // whatever these devices give.
        report(Severity::Warning, place, label + std::string(t::kNamesConsoleOrNull));
        return;
      }
      reportShaping(place, name);
      // A device reached through a path is never read: the terminal would
      // wait for the keyboard.
      if (std::string_view device = deviceBehind(*resolvedName); !device.empty()) {
        report(Severity::Error, place, label + std::string(t::kSpace) + std::string(device));
        return;
      }
    }
    std::string line;
    bool lineFeedsAlone = false;
    try {
      files_.open(name, kNewsFile, OpenMode::Input, kNewsBufferSize);
      while (!files_.atEnd(kNewsFile)) {
        files_.readLine(kNewsFile, line);
        if (line.find('\n') != std::string::npos) lineFeedsAlone = true;
      }
      files_.closeAll();
    } catch (const RunError& failure) {
      files_.closeAll();
      reportNewsFileFailure(place, label, failure.number(), name, entry, line);
      return;
    }
    if (lineFeedsAlone) {
      report(Severity::Warning, place, withValues(t::kNewsLineFeedsAlone, {label, pastedWord(name)}));
    } else if (endsItsFirstLineTwice(leadingBytes(name))) {
      report(Severity::Warning, place, withValues(t::kNewsConvertedTwice, {label, pastedWord(name)}));
    }
  }

  void reportNewsFileFailure(const Place& place, const std::string& label, ErrorNumber number,
                             const std::string& name, std::string_view entry, const std::string& lineSoFar) {
    if (number == ErrorNumber::BadFileName || number == ErrorNumber::DeviceUnavailable) {
      if (std::optional<NameRule> rule = nameRefusalOf(name, host_)) {
        std::string text = label + std::string(t::kRefused) + std::string(ruleText(*rule));
        text += shapingHint(entry);
        report(Severity::Error, place, text);
        return;
      }
    }
    // A line that fails as too long keeps what was read of it.
    if (number == ErrorNumber::IllegalFunctionCall && lineSoFar.find('\n') != std::string::npos) {
      report(Severity::Error, place,
             withValues(t::kNewsLongLineOfLineFeeds, {label, withThousands(kMaxStringLength), pastedWord(name)}));
      return;
    }
    report(Severity::Error, place, withReason(label, failureText(number, name)));
  }

  // How the shaping reads the entry on its own, when that explains a refusal.
  std::string shapingHint(std::string_view entry) {
    std::optional<ResolvedName> resolvedEntry = resolved(entry);
    if (!resolvedEntry) return "";
    std::optional<std::string> shaped = reshapedLastPart(entry, *resolvedEntry);
    if (!shaped) return "";
    return std::string(t::kHintBefore) + std::string(lastPartAsWritten(entry)) + std::string(t::kReadAs) + *shaped +
           std::string(t::kHintAfter);
  }

  void checkTarget(const Variant& variant, const std::vector<std::string>& selections) {
    const std::string& target = config_.*variant.target;
    // A line feed in a line of the configuration has been told of.
    if (target.find('\n') != std::string::npos) return;
    Place place = configPlace(variant.targetLine);
    std::string label = std::string(variant.targetRole) + target;
    if (!typeCommandFits(target)) {
      report(Severity::Error, place, label + std::string(t::kTypeTooLongBefore) +
                                         std::to_string(kMaxCommandLength) + std::string(t::kCharacters));
    }
    if (!interpreterTakesName(target)) report(Severity::Error, place, label + std::string(t::kNotHandedOver));
    if (target.empty()) {
      report(Severity::Error, place, label + std::string(t::kRefused) + std::string(t::kEmptyName));
      return;
    }
    if (std::optional<NameRule> rule = nameRefusalOf(target, host_)) {
      if (&variant == &kAnsi && byteOrderMarkTold_) return;
      report(Severity::Error, place, label + std::string(t::kRefused) + std::string(ruleText(*rule)));
      return;
    }
    ResolvedName targetName = *resolutionOf(target, host_).name;
    if (targetName.device != DeviceName::None) return;
    reportShaping(place, target);
    checkTargetIsNotKept(variant, selections);
    if (std::string problem = targetFileProblem(targetName, target, place); !problem.empty()) {
      report(Severity::Error, place, withReason(label, problem));
    }
  }

  // A target may not be a file the run keeps (decided as the run decides
  // it): the configuration, CURRENT.SCN, or a news file of an entry the
  // rotation reaches.
  void checkTargetIsNotKept(const Variant& variant, const std::vector<std::string>& selections) {
    const std::string& target = config_.*variant.target;
    Place place = configPlace(variant.targetLine);
    std::string label = std::string(variant.targetRole) + target + std::string(t::kIsSourceBefore);
    for (const std::string& entry : selections) {
      std::vector<KeptFileName> kept = keptFilesOf(configPath_, config_, entry);
      std::optional<KeptFile> role = keptFileTargetIs(host_, target, kept);
      if (!role) continue;
      switch (*role) {
        case KeptFile::Configuration:
          report(Severity::Error, place, label + std::string(t::kTheConfiguration) + configName_ +
                                             std::string(t::kIsKeptAfter));
          return;
        case KeptFile::State:
          report(Severity::Error, place, label + std::string(t::kTheStateFile) + std::string(kStateFileName) +
                                             std::string(t::kIsKeptAfter));
          return;
        case KeptFile::MonoNews:
        case KeptFile::AnsiNews: {
          const Variant& news = *role == KeptFile::MonoNews ? kMono : kAnsi;
          auto source = std::find_if(kept.begin(), kept.end(), [&](const KeptFileName& file) { return file.role == *role; });
          std::string text = label + newsFileLabel(news, entry, source->name);
          if (std::optional<int> line = entryPlace(config_, configName_, entry).line) {
            text += std::string(t::kOnLine) + std::to_string(*line);
          }
          if (entry != selections.front()) {
            text += t::kOverwrittenBeforeItsTurn;
          } else {
            text += &news == &variant ? t::kIsSourceAfter : t::kIsKeptAfter;
          }
          report(Severity::Error, place, text);
        }
      }
    }
  }

  void checkTargetsAreTwoFiles() {
    if (!targetsAreOneFile(host_, config_)) return;
    report(Severity::Error, configPlace(kMonoTargetLine),
           std::string(t::kMonoTarget) + config_.currentMonoFile + std::string(t::kIsSourceBefore) +
               std::string(t::kAnsiTarget) + config_.currentAnsiFile + std::string(t::kOfLine) +
               std::to_string(kAnsiTargetLine) + std::string(t::kTargetsAreOneFile));
  }

  // Why the copy could not write the target, as its open for output would
  // find; empty when it could.
  std::string targetFileProblem(const ResolvedName& targetName, std::string_view written, const Place& place) {
    std::string path = hostPathOf(host_, targetName);
    host::HostResult<host::FileIdentity> found = host_.identifyPath(path);
    if (found.error == host::Condition::NoSuchFile) return creationProblem(path, targetName, written);
    if (!found.ok()) return lookupProblem(found.error, targetName, written);
    switch (found.value.kind) {
      case host::FileKind::Directory: return std::string(t::kIsDirectory);
      case host::FileKind::NotAFile: return std::string(t::kNotAFile);
      case host::FileKind::OtherDevice: return std::string(t::kIsDevice);
      case host::FileKind::Terminal: return std::string(t::kReachesTerminal);
      case host::FileKind::RegularFile:
      case host::FileKind::NullDevice: break;
    }
    host::Condition refusal = host_.inspection().writeRefusal(path);
    if (refusal == host::Condition::None) return "";
    if (refusal == host::Condition::ReadOnly) {
      return withReason(std::string(t::kCannotBeWritten), std::string(t::kReadOnlyFileSystem));
    }
    if (tookFromChecker(path, written, place)) return "";
    return std::string(t::kCannotBeWritten) + ownershipText(path);
  }

  // An interpreter that is a program must be handed the target's TYPE
  // command as written (one left unset or empty is told of apart).
  bool interpreterTakesName(const std::string& target) {
    std::optional<std::string> program = interpreterProgram(host_);
    return !program || program->empty() || host_.inspection().handsOverAsWritten(typeCommandFor(target));
  }

  // The display runs each TYPE through the interpreter the run chooses; one
  // that cannot be started fails the display after the copies.
  void checkInterpreter() {
    std::optional<std::string> program = interpreterProgram(host_);
    if (!program) return;
    if (program->empty()) {
      report(Severity::Error, {std::string(t::kComspecPlace), std::nullopt}, std::string(t::kComspecEmpty));
      return;
    }
    host::Condition refusal = host_.inspection().startRefusal(*program);
    if (refusal == host::Condition::None) return;
    std::string reason = refusal == host::Condition::NoSuchFile || refusal == host::Condition::NoSuchDirectory
                             ? std::string(t::kDoesNotExist)
                             : std::string(t::kNotExecutable);
    report(Severity::Error, {std::string(t::kComspecPlace), std::nullopt},
           std::string(t::kInterpreterBefore) + *program + std::string(t::kInterpreterMiddle) + reason +
               std::string(t::kInterpreterAfter));
  }

  // The name of a file as a command pasted in the start directory takes it.
  std::string pastedWord(std::string_view name) { return shellWord(pastedName(name)); }

  // The same, before the shell's quoting.
  std::string pastedName(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    std::optional<std::string> start = startDirectory();
    if (!resolvedName || !start) return std::string(name);
    return pastedPath(hostPathOf(host_, *resolvedName), *start);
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
    std::optional<host::Ownership> ownership = host_.inspection().ownershipOf(path);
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
           withValues(taken_.size() == 1 ? t::kFileTaken : t::kFilesTaken,
                      {listed(names), asker, listed(owners), shellWord(asker), paths}));
  }

  // "A", "A and B", "A, B and C".
  static std::string listed(const std::vector<std::string_view>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += i + 1 == items.size() ? t::kAnd : t::kListSeparator;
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
           withValues(t::kStartDirectoryElsewhere,
                      {configDirectory, *start, shellWord(configDirectory), shellWord(configFile)}));
  }

  // Where the names without a directory are looked up: the current directory.
  std::string lookupDirectoryText() {
    std::optional<ResolvedName> stateName = resolved(kStateFileName);
    if (!stateName) {
      return std::string(nameRefusalOf(kStateFileName, host_) == NameRule::CurrentDirectoryTooLong
                             ? t::kStartDirectoryTooLong
                             : t::kStartDirectoryGone);
    }
    return std::string(t::kLookedUpIn) + hostParentOf(host_, *stateName);
  }

  void reportSummary(const std::string& entry) {
    std::string mono = newsFileName(entry, config_.monoSuffix);
    std::string ansi = newsFileName(entry, config_.ansiSuffix);
    report(Severity::Note, configPlace(),
           std::string(t::kSelects) + entry + std::string(t::kCopies) + mono + std::string(t::kOver) +
               config_.currentMonoFile + std::string(t::kAnd) + ansi + std::string(t::kOver) +
               config_.currentAnsiFile + lookupDirectoryText());
  }

  host::Host& host_;
  FileTable files_;
  std::string configName_;
  std::string configPath_;
  RotationConfig config_;
  bool foundErrors_ = false;
  bool outputLost_ = false;
  bool stateEndsInLineFeed_ = false;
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
};

}  // namespace

int refuseCheckUsage(host::Host& host) {
  std::string line(check_texts::kUsagePrefix);
  line += check_texts::kCheckSynopsis;
  line += check_texts::kFindingEnd;
  host.writeConsole(line);
  return kCheckUsageError;
}

int checkConfiguration(host::Host& host, std::string_view configName) {
  std::optional<std::string> configPath = parameterOf(configName);
  if (!configPath) return refuseCheckUsage(host);
  return ConfigurationCheck(host, configName, *configPath).run();
}

}  // namespace newsjuggle
