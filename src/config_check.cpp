#include "config_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check_texts.h"
#include "command_interpreter.h"
#include "command_tail.h"
#include "host_errors.h"
#include "console_texts.h"
#include "dos_string.h"
#include "news_copy.h"
#include "rotation_config.h"
#include "rotation_state.h"
#include "run_error.h"
#include "textfile/name_resolution.h"
#include "textfile/text_line_file.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

constexpr int kNewsFile = 1;
constexpr int kAnsiTargetLine = 1;
constexpr int kMonoTargetLine = 2;
constexpr int kAnsiSuffixLine = 3;
constexpr int kMonoSuffixLine = 4;
constexpr int kHeaderLines = 4;

enum class Severity { Error, Warning, Note };

// Where a finding points: a file as the operator wrote it, and the
// configuration line when there is one.
struct Place {
  std::string file;
  std::optional<int> line;
};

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

// A limit as operators read it: 32767 as "32,767".
std::string withThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string longLineText() {
  return std::string(t::kLongLineBefore) + withThousands(kMaxStringLength) + std::string(t::kLongLineAfter);
}

std::string ruleText(NameRule rule) {
  switch (rule) {
    case NameRule::RefusedCharacter: return std::string(t::kRefusedCharacter);
    case NameRule::LeadingDot: return std::string(t::kLeadingDot);
    case NameRule::SecondDot: return std::string(t::kSecondDot);
    case NameRule::AboveRoot: return std::string(t::kAboveRoot);
    case NameRule::TooLong:
      return std::string(t::kTooLongBefore) + std::to_string(kMaxResolvedNameLength) + std::string(t::kTooLongAfter);
    case NameRule::OtherDrive: return std::string(t::kOtherDrive);
    case NameRule::NoCurrentDirectory: return std::string(t::kNoCurrentDirectory);
    case NameRule::ReservedDevice: return std::string(t::kReservedDevice);
  }
  return std::string(t::kReservedDevice);
}

// The last part of a name as written, or empty when it has none of its own.
std::string_view lastPartAsWritten(std::string_view name) {
  std::size_t separator = name.find_last_of("\\/");
  std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (separator == std::string_view::npos && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  return last == "." || last == ".." ? std::string_view() : last;
}

// What the eight-plus-three shaping makes of the name's last part, when that
// differs from what is written.
std::optional<std::string> reshapedLastPart(std::string_view name, const ResolvedName& resolved) {
  std::string_view written = lastPartAsWritten(name);
  if (written.empty() || resolved.components.empty() || resolved.components.back() == written) return std::nullopt;
  return resolved.components.back();
}

struct Rotation {
  std::vector<std::string> selections;
  // The selection from which the rotation repeats itself.
  std::size_t repeatsFrom = 0;
};

class ConfigurationCheck {
 public:
  ConfigurationCheck(host::Host& host, std::string_view configName, std::string configPath)
      : host_(host), files_(host), configName_(configName), configPath_(std::move(configPath)) {}

  int run() {
    if (!loadConfiguration()) {
      report(Severity::Note, configPlace(), std::string(t::kNoSelection));
      return kCheckFoundErrors;
    }
    checkConfigurationLines();
    std::optional<std::string> state = readState();
    if (!state) {
      report(Severity::Note, configPlace(), std::string(t::kNoSelection));
      return kCheckFoundErrors;
    }
    checkStateNamesAnEntry(*state);
    Rotation rotation = rotationFrom(*state);
    checkLeftOutEntries(rotation);
    const std::vector<std::string>& selections = rotation.selections;
    for (const std::string& entry : selections) {
      checkNewsFile(entry, kMono);
      checkNewsFile(entry, kAnsi);
    }
    checkTarget(kMono, selections);
    checkTarget(kAnsi, selections);
    reportSummary(selections.front());
    return foundErrors_ ? kCheckFoundErrors : kCheckPassed;
  }

 private:
  Place configPlace(std::optional<int> line = std::nullopt) const { return {configName_, line}; }
  Place statePlace() const { return {std::string(kStateFileName), std::nullopt}; }

  void report(Severity severity, const Place& place, const std::string& text) {
    std::string line = place.file;
    if (place.line) line += std::string(t::kLineSeparator) + std::to_string(*place.line);
    line += t::kPlaceEnd;
    line += severity == Severity::Error ? t::kError : severity == Severity::Warning ? t::kWarning : t::kNote;
    line += text;
    line += '\n';
    host_.writeConsole(line);
    if (severity == Severity::Error) foundErrors_ = true;
  }

  // Why the run's open or read of a file raised this number.
  std::string failureText(ErrorNumber number, std::string_view name) {
    switch (number) {
      case ErrorNumber::FileNotFound: return std::string(isDirectory(name) ? t::kIsDirectory : t::kDoesNotExist);
      case ErrorNumber::PathNotFound: return std::string(t::kDirectoryMissing);
      case ErrorNumber::PathFileAccessError: return std::string(t::kCannotBeRead);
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

  std::optional<ResolvedName> resolved(std::string_view name) {
    try {
      return resolveName(name, host_);
    } catch (const RunError&) {
      return std::nullopt;
    }
  }

  std::optional<host::FileIdentity> identityOf(const ResolvedName& name) {
    if (name.device != DeviceName::None) return std::nullopt;
    host::HostResult<host::FileIdentity> identity = host_.identifyPath(hostPathOf(host_, name));
    if (!identity.ok()) return std::nullopt;
    return identity.value;
  }

  bool isDirectory(std::string_view name) {
    std::optional<ResolvedName> resolvedName = resolved(name);
    if (!resolvedName) return false;
    std::optional<host::FileIdentity> identity = identityOf(*resolvedName);
    return identity && identity->kind == host::FileKind::Directory;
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
        std::string text(t::kTooFewLines);
        if (config_.currentAnsiFile.find('\n') != std::string::npos) text += t::kLineFeedsOnly;
        report(Severity::Error, configPlace(), text);
        return;
      }
      case ErrorNumber::SubscriptOutOfRange:
        report(Severity::Error, configPlace(kHeaderLines + kEntrySlots + 1),
               std::string(t::kEntryBefore) + std::to_string(kEntrySlots + 1) +
                   std::string(t::kTooManyEntriesMiddle) + std::to_string(kEntrySlots) +
                   std::string(t::kTooManyEntriesAfter));
        return;
      case ErrorNumber::IllegalFunctionCall:
        report(Severity::Error, configPlace(), std::string(t::kConfigCannotOpen) + longLineText());
        return;
      default:
        report(Severity::Error, configPlace(),
               std::string(t::kConfigCannotOpen) + failureText(number, configPath_));
    }
  }

  std::string_view lineText(int line) const {
    switch (line) {
      case kAnsiTargetLine: return config_.currentAnsiFile;
      case kMonoTargetLine: return config_.currentMonoFile;
      case kAnsiSuffixLine: return config_.ansiSuffix;
      case kMonoSuffixLine: return config_.monoSuffix;
      default: return config_.entry(line - kHeaderLines);
    }
  }

  void checkConfigurationLines() {
    for (int line = 1; line <= kHeaderLines + config_.entryCount; ++line) {
      std::string_view text = lineText(line);
      if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
        report(Severity::Warning, configPlace(line), std::string(t::kBlanksAtEnds));
      }
    }
  }

  // The state a run reads, or none when CURRENT.SCN cannot be read or
  // rewritten. A missing state file is read as empty.
  std::optional<std::string> readState() {
    ResolvedName stateName = resolveName(kStateFileName, host_);
    std::string path = hostPathOf(host_, stateName);
    host::HostResult<host::FileIdentity> identity = host_.identifyPath(path);
    if (!identity.ok() && identity.error == host::Condition::NoSuchFile) {
      if (host_.writeRefusal(hostParentOf(host_, stateName)) == host::Condition::None) return std::string();
      report(Severity::Error, statePlace(), std::string(t::kStateCannotBeCreated) + std::string(t::kDirectoryNotWritable));
      return std::nullopt;
    }
    if (identity.ok() && identity.value.kind == host::FileKind::Directory) {
      report(Severity::Error, statePlace(), std::string(t::kCannotBeReadBecause) + std::string(t::kIsDirectory));
      return std::nullopt;
    }
    std::string state;
    try {
      readRotationState(files_, state);
    } catch (const RunError& failure) {
      files_.closeAll();
      report(Severity::Error, statePlace(),
             std::string(t::kCannotBeReadBecause) + failureText(failure.number(), kStateFileName));
      return std::nullopt;
    }
    if (host::Condition refusal = host_.writeRefusal(path); refusal != host::Condition::None) {
      report(Severity::Error, statePlace(),
             std::string(t::kStateCannotBeRewritten) +
                 std::string(messageFor(errorNumberFor(refusal, FileOperation::OpenOutput))));
      return std::nullopt;
    }
    return state;
  }

  // The first slot that holds the entry, as the selection matches it.
  std::optional<int> slotOf(std::string_view entry) const {
    for (int slot = 1; slot <= config_.entryCount; ++slot) {
      if (config_.entry(slot) == entry) return slot;
    }
    return std::nullopt;
  }

  Place entryPlace(std::string_view entry) const {
    std::optional<int> slot = slotOf(entry);
    return slot ? configPlace(kHeaderLines + *slot) : statePlace();
  }

  void checkStateNamesAnEntry(const std::string& state) {
    if (state.empty() || slotOf(state)) return;
    std::string text = std::string(t::kStateNamesBefore) + state;
    for (int slot = 1; slot <= config_.entryCount; ++slot) {
      if (upperCased(config_.entry(slot)) == upperCased(state)) {
        report(Severity::Warning, statePlace(),
               text + std::string(t::kStateOtherCaseBefore) + std::to_string(kHeaderLines + slot) +
                   std::string(t::kStateOtherCaseMiddle) + std::string(config_.entry(slot)) +
                   std::string(t::kStateOtherCaseAfter));
        return;
      }
    }
    report(Severity::Warning, statePlace(), text + std::string(t::kStateNoEntry));
  }

  // The entries that the coming runs select, in order, until the rotation
  // comes round to one already selected; from there on it repeats.
  Rotation rotationFrom(std::string state) const {
    Rotation rotation;
    for (;;) {
      state = selectNextEntry(config_, state);
      auto seen = std::find(rotation.selections.begin(), rotation.selections.end(), state);
      if (seen != rotation.selections.end()) {
        rotation.repeatsFrom = static_cast<std::size_t>(seen - rotation.selections.begin());
        return rotation;
      }
      rotation.selections.push_back(state);
    }
  }

  // The entries after the slot that the repeating rotation leaves out.
  std::string leftOutAfter(int slot, const Rotation& rotation) const {
    auto repeating = rotation.selections.begin() + static_cast<std::ptrdiff_t>(rotation.repeatsFrom);
    std::vector<std::string_view> leftOut;
    for (int later = slot + 1; later <= config_.entryCount; ++later) {
      std::string_view entry = config_.entry(later);
      // A repeated entry is told of on its own line.
      if (entry.empty() || *slotOf(entry) != later ||
          std::find(repeating, rotation.selections.end(), entry) != rotation.selections.end()) {
        continue;
      }
      leftOut.push_back(entry);
    }
    if (leftOut.empty()) return "";
    std::string text(t::kLeftOut);
    for (std::size_t i = 0; i < leftOut.size(); ++i) {
      if (i > 0) text += t::kListSeparator;
      text += leftOut[i];
    }
    return text;
  }

  void checkLeftOutEntries(const Rotation& rotation) {
    for (int slot = 1; slot <= config_.entryCount; ++slot) {
      std::string_view entry = config_.entry(slot);
      int line = kHeaderLines + slot;
      if (entry.empty()) {
        report(Severity::Warning, configPlace(line), std::string(t::kBlankEntry) + leftOutAfter(slot, rotation));
      } else if (int first = *slotOf(entry); first != slot) {
        report(Severity::Warning, configPlace(line),
               std::string(t::kEntryBefore) + std::string(entry) + std::string(t::kRepeatedEntryAfter) +
                   std::to_string(kHeaderLines + first) + std::string(t::kRepeatedEntryEnd) +
                   leftOutAfter(slot, rotation));
      }
    }
  }

  std::string newsFileLabel(const Variant& variant, std::string_view entry, std::string_view name) const {
    return std::string(variant.newsFileRole) + std::string(name) + std::string(t::kOfEntry) + std::string(entry);
  }

  // Checks an entry's news file of one variant: its name, then every line,
  // read as the copy reads it.
  void checkNewsFile(const std::string& entry, const Variant& variant) {
    Place place = entryPlace(entry);
    std::string name;
    try {
      name = join(entry, config_.*variant.suffix);
    } catch (const RunError&) {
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
      if (std::optional<std::string> shaped = reshapedLastPart(name, *resolvedName)) {
        report(Severity::Warning, place, std::string(lastPartAsWritten(name)) + std::string(t::kReadAs) + *shaped);
      }
    }
    std::string line;
    try {
      files_.open(name, kNewsFile, OpenMode::Input, kNewsBufferSize);
      while (!files_.atEnd(kNewsFile)) files_.readLine(kNewsFile, line);
      files_.closeAll();
    } catch (const RunError& failure) {
      files_.closeAll();
      reportNewsFileFailure(place, label, failure.number(), name, entry, line);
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
    std::string text = label + std::string(t::kSpace) + failureText(number, name);
    // A line that fails as too long keeps what was read of it.
    if (number == ErrorNumber::IllegalFunctionCall && lineSoFar.find('\n') != std::string::npos) {
      text += t::kLineFeedsOnly;
    }
    report(Severity::Error, place, text);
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
    Place place = configPlace(variant.targetLine);
    std::string label = std::string(variant.targetRole) + target;
    if (texts::kTypeCommand.size() + target.size() > kMaxCommandLength) {
      report(Severity::Error, place, label + std::string(t::kTypeTooLongBefore) +
                                         std::to_string(kMaxCommandLength) + std::string(t::kCharacters));
    }
    if (target.empty()) {
      report(Severity::Error, place, label + std::string(t::kRefused) + std::string(t::kEmptyName));
      return;
    }
    if (std::optional<NameRule> rule = nameRefusalOf(target, host_)) {
      report(Severity::Error, place, label + std::string(t::kRefused) + std::string(ruleText(*rule)));
      return;
    }
    ResolvedName targetName = resolveName(target, host_);
    if (targetName.device != DeviceName::None) return;
    if (std::optional<std::string> shaped = reshapedLastPart(target, targetName)) {
      report(Severity::Warning, place, std::string(lastPartAsWritten(target)) + std::string(t::kReadAs) + *shaped);
    }
    std::optional<host::FileIdentity> targetIdentity = identityOf(targetName);
    for (const std::string& entry : selections) checkTargetIsNotSource(variant, entry, targetName, targetIdentity);
    checkTargetWritable(place, label, targetName, targetIdentity);
  }

  // The copy opens the source first, so a target that is the same file
  // (by name, by another spelling or through a link) is refused.
  void checkTargetIsNotSource(const Variant& variant, const std::string& entry, const ResolvedName& targetName,
                              const std::optional<host::FileIdentity>& targetIdentity) {
    std::string source;
    try {
      source = join(entry, config_.*variant.suffix);
    } catch (const RunError&) {
      return;
    }
    std::optional<ResolvedName> sourceName = resolved(source);
    if (!sourceName || sourceName->device != DeviceName::None) return;
    std::optional<host::FileIdentity> sourceIdentity = identityOf(*sourceName);
    bool sameName = sourceName->dosName == targetName.dosName;
    bool sameFile = sourceIdentity && targetIdentity && sourceIdentity->kind == host::FileKind::RegularFile &&
                    sourceIdentity->device == targetIdentity->device && sourceIdentity->inode == targetIdentity->inode;
    if (!sameName && !sameFile) return;
    report(Severity::Error, configPlace(variant.targetLine),
           std::string(variant.targetRole) + (config_.*variant.target) + std::string(t::kIsSourceBefore) +
               newsFileLabel(variant, entry, source) + std::string(t::kIsSourceAfter));
  }

  void checkTargetWritable(const Place& place, const std::string& label, const ResolvedName& targetName,
                           const std::optional<host::FileIdentity>& targetIdentity) {
    std::string_view problem;
    if (targetIdentity) {
      if (targetIdentity->kind == host::FileKind::Directory) {
        problem = t::kIsDirectory;
      } else if (host_.writeRefusal(hostPathOf(host_, targetName)) != host::Condition::None) {
        problem = t::kCannotBeWritten;
      }
    } else {
      host::HostResult<host::FileIdentity> directory = host_.identifyPath(hostParentOf(host_, targetName));
      if (!directory.ok() || directory.value.kind != host::FileKind::Directory) {
        problem = t::kDirectoryMissing;
      } else if (host_.writeRefusal(hostParentOf(host_, targetName)) != host::Condition::None) {
        problem = t::kDirectoryNotWritable;
      }
    }
    if (!problem.empty()) report(Severity::Error, place, label + std::string(t::kSpace) + std::string(problem));
  }

  void reportSummary(const std::string& entry) {
    std::string mono = entry + config_.monoSuffix;
    std::string ansi = entry + config_.ansiSuffix;
    report(Severity::Note, configPlace(),
           std::string(t::kSelects) + entry + std::string(t::kCopies) + mono + std::string(t::kOver) +
               config_.currentMonoFile + std::string(t::kAnd) + ansi + std::string(t::kOver) +
               config_.currentAnsiFile);
  }

  host::Host& host_;
  FileTable files_;
  std::string configName_;
  std::string configPath_;
  RotationConfig config_;
  bool foundErrors_ = false;
};

}  // namespace

int refuseCheckUsage(host::Host& host) {
  std::string line(check_texts::kUsagePrefix);
  line += check_texts::kCheckSynopsis;
  line += '\n';
  host.writeConsole(line);
  return kCheckUsageError;
}

int checkConfiguration(host::Host& host, std::string_view configName) {
  std::optional<std::string> configPath = parameterOf(configName);
  if (!configPath) return refuseCheckUsage(host);
  return ConfigurationCheck(host, configName, *configPath).run();
}

}  // namespace newsjuggle
