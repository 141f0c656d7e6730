#include "config_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answer_status.h"
#include "check_cures.h"
#include "check_findings.h"
#include "check_reasons.h"
#include "check_texts.h"
#include "checked_night.h"
#include "command_tail.h"
#include "configuration_findings.h"
#include "interpreter_findings.h"
#include "news_findings.h"
#include "room_findings.h"
#include "rotation_findings.h"
#include "state_findings.h"
#include "summary_findings.h"
#include "taken_file_findings.h"
#include "target_findings.h"

// The check tells its findings subject by subject, in the order a run meets
// them: the configuration's bytes and lines, CURRENT.SCN, the rotation, each
// entry's news files, the targets, the interpreter, the files left to
// another user, and the note on how the next run ends. Each subject is a
// function of what was read and planned; what one must know of another is
// handed to it.
namespace newsjuggle {
namespace {

bool anyError(const Findings& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.severity == Severity::Error; });
}

// A check of a configuration read that fails names the directory the
// operator likely meant to start in.
void appendStartDirectoryNote(const CheckedNight& night, Findings& findings) {
  if (anyError(findings)) append(findings, startDirectoryElsewhereFinding(night));
}

Findings endedBeforeSelection(const CheckedNight& night, Findings findings) {
  appendStartDirectoryNote(night, findings);
  findings.push_back(endsBeforeSelectionNote(night));
  return findings;
}

// The entries whose news the check reads: those the coming runs select as
// things stand, then those they select once the state's cure has set it
// right.
std::vector<std::string> entriesChecked(const RotationConfig& config, const Rotation& rotation,
                                        const std::string& stateName) {
  std::vector<std::string> entries = rotation.selections;
  for (const std::string& entry : rotationFrom(config, stateAsCured(config, stateName)).selections) {
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return entries;
}

// The news files of each entry checked, looked at as the run looks at them
// once it selects the entry; the sizes of the next night's copies kept.
CopiedSizes appendNewsFindings(CheckedNight& night, const std::vector<std::string>& entries, Findings& findings) {
  CopiedSizes next;
  for (const std::string& entry : entries) {
    planEntry(night.host, night.plan, night.config, entry);
    for (const Variant* variant : {&kMono, &kAnsi}) {
      NewsRead news = newsFileFindings(night, entry, *variant);
      append(findings, news.findings);
      if (entry == entries.front() && news.copied) next[variant] = *news.copied;
    }
  }
  return next;
}

Findings withSelections(CheckedNight& night, Findings findings, const std::vector<std::string>& selections,
                        const std::vector<std::string>& entries, std::optional<TakenFile> stateTaken,
                        bool byteOrderMarkTold) {
  CopiedSizes copied = appendNewsFindings(night, entries, findings);
  std::vector<TakenFile> taken;
  if (stateTaken) taken.push_back(*stateTaken);
  for (const Variant* variant : {&kMono, &kAnsi}) {
    TargetFindings target = targetFindings(night, *variant, selections.front(), byteOrderMarkTold);
    append(findings, target.findings);
    if (target.taken) taken.push_back(*target.taken);
  }
  append(findings, targetsAreTwoFilesFinding(night));
  append(findings, roomFindings(night, selections.front(), copied));
  append(findings, interpreterFinding(night));
  append(findings, takenFilesFinding(taken));
  // A state file of another user's ends the run before its copies.
  if (stateTaken) return endedBeforeSelection(night, std::move(findings));
  appendStartDirectoryNote(night, findings);
  findings.push_back(selectionNote(night, selections.front()));
  return findings;
}

Findings withState(CheckedNight& night, Findings findings, bool byteOrderMarkTold) {
  StateRead state = readState(night);
  append(findings, state.findings);
  if (!state.state) return endedBeforeSelection(night, std::move(findings));
  // A name that a line feed ends is told of also as the name it is meant
  // to be, so that the cures of both, in turn, leave it right.
  std::string stateName = state.state->substr(0, state.state->find('\n'));
  append(findings, stateEntryFinding(night.config, stateName, night.nightUser));
  Rotation rotation = rotationFrom(night.config, *state.state);
  append(findings,
         lineFeedLineFindings(night.config, night.configName, lineEndsCure(night, night.configPath), rotation));
  append(findings, leftOutEntryFindings(night.config, night.configName, rotation));
  return withSelections(night, std::move(findings), rotation.selections,
                        entriesChecked(night.config, rotation, stateName), state.taken, byteOrderMarkTold);
}

Findings checkedNight(CheckedNight& night) {
  Findings findings;
  append(findings, shapingFinding(night.host, night.configPlace(), night.configPath));
  ConfigurationRead read = readConfiguration(night);
  append(findings, read.findings);
  if (!read.loaded) {
    findings.push_back(endsBeforeSelectionNote(night));
    return findings;
  }
  night.config = std::move(read.config);
  // The check changes nothing: what it plans is what a run that gets the
  // lock at once would plan.
  night.plan = planNight(night.host, night.configPath, night.config);
  // Where root owns the start directory, the configuration's owner is the
  // user the nights run as.
  if (!night.nightUser) {
    night.nightUser = night.host.checkerQuestions().becomeOwnerOf(night.plan.configuration.hostPath);
  }
  append(findings, nightUserNote(night));
  planInterpreter(night.host, night.plan);
  std::optional<Finding> mark = byteOrderMarkFinding(night, read.start);
  if (std::optional<Finding> convertedTwice = convertedTwiceFinding(night, read.start)) {
    // Every other line is empty, the mono target's among them, so each
    // later finding would only echo the cause; a byte-order mark is a cause
    // of its own.
    findings.push_back(*convertedTwice);
    append(findings, mark);
    findings.push_back(endsInTheAdviceNote(night));
    return findings;
  }
  append(findings, mark);
  append(findings, blanksAtEndsFindings(night.config, night.configName));
  return withState(night, std::move(findings), mark.has_value());
}

// Prints each finding on its line.
int reported(host::Host& host, const Findings& findings) {
  bool written = true;
  for (const Finding& finding : findings) written = host.writeConsole(findingLine(finding)) && written;
  if (!written) return kAnswerNotWritten;
  return anyError(findings) ? kCheckFoundErrors : kCheckPassed;
}

// Started as root, the check asks as the user the nights run as: the owner
// of the start directory, when not root (or else, once the check has found
// it, of the configuration).
std::optional<std::string> becomeOwnerOfStartDirectory(host::Host& host) {
  std::optional<std::string> start = startDirectory(host);
  return start ? host.checkerQuestions().becomeOwnerOf(*start) : std::nullopt;
}

}  // namespace

int refuseCheckUsage(host::Host& host) {
  host.writeConsole(withValues("usage: {}", check_texts::kCheckSynopsis) + std::string(check_texts::kFindingEnd));
  return kCheckUsageError;
}

int checkConfiguration(host::Host& host, std::string_view configName) {
  std::optional<std::string> configPath = parameterOf(configName);
  if (!configPath) return refuseCheckUsage(host);
  CheckedNight night{host, std::string(configName), *configPath, becomeOwnerOfStartDirectory(host), {}, {}};
  return reported(host, checkedNight(night));
}

}  // namespace newsjuggle
