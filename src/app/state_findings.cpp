#include "state_findings.h"

#include <utility>

#include "check_cures.h"
#include "check_reasons.h"
#include "host_errors.h"
#include "kept_files.h"
#include "name_findings.h"
#include "rotation_findings.h"
#include "rotation_state.h"
#include "run_error.h"
#include "run_sequence.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

constexpr MessageText<3> kStateIsConfigurationByName =
    "is the configuration {} itself, by its own name; a run refuses to write the rotation's state over the file "
    "it reads, and ends in the advice; `{}` gives the configuration a name of its own, to give the run in place of "
    "{}";
#if defined(_WIN32)
constexpr MessageText<1> kRenameCommand = "move {} NEWS.CFG";
// The file copied to a name beside it, and the copy put in its place.
constexpr MessageText<5> kOwnFileCommand = "copy {} {} && move /y {} {} && del {}";
#else
constexpr MessageText<1> kRenameCommand = "mv -n {} NEWS.CFG";
constexpr MessageText<5> kOwnFileCommand = "cp {} {} && mv {} {} && rm {}";
#endif
constexpr MessageText<2> kStateIsConfiguration =
    "is the configuration {} itself, through a link or another spelling; a run refuses to write the rotation's "
    "state over the file it reads, and ends in the advice; `{}` gives the configuration a file of its own, and the "
    "rotation starts over at the first entry";
constexpr MessageText<5> kStateIsNewsFile =
    "is {} news file {} of entry {}{}, through a link or another spelling; a run refuses to write the rotation's "
    "state over a file it reads, and ends in the advice; `{}` gives the news file a file of its own, and the "
    "rotation starts over at the first entry";
constexpr MessageText<2> kStateIsKeptFileInWords =
    "is {}, through a link or another spelling; a run refuses to write the rotation's state over a file it reads, "
    "and ends in the advice; cmd.exe reads the % in {} even within quotes, so no command names it as it stands: in "
    "Explorer, copy that file, put the copy in its place and delete CURRENT.SCN";
// A news file whose name is the state file's own can only be renamed.
constexpr MessageText<4> kStateIsNewsFileByName =
    "is {} news file {} of entry {}{}, by its own name; a run refuses to write the rotation's state over a file "
    "it reads, and ends in the advice; give the entry another name and its news files names to match (no "
    "command is given, as the new name is the operator's to choose)";

// A finding on the state file: the sentence with its problem put in.
Finding stateProblem(MessageText<1> sentence, const std::string& problem) {
  return {Severity::Error, statePlace(), withValues(sentence, problem)};
}

// A state a run cannot read or rewrite, told.
StateRead refused(Finding finding) { return {std::nullopt, {std::move(finding)}, std::nullopt}; }

// The cure that gives a file the state file shares a file of its own: it
// copies the file to a name beside it and puts the copy in its place.
std::string ownFileCure(const CheckedNight& night, const std::string& file) {
  std::string pasted = shellWord(file);
  std::string copy = shellWord(file + ".new");
  std::string state = pastedWord(night, kStateFileName);
  return asNightUser(night, withValues(kOwnFileCommand, pasted, copy, copy, pasted, state));
}

std::string stateIsConfigurationText(const CheckedNight& night, const StateFileClash& clash) {
  std::string file = pastedName(night, clash.name);
  const std::string& config = night.configName;
  if (clash.sameName) {
    std::string rename = asNightUser(night, withValues(kRenameCommand, pastedWord(night, kStateFileName)));
    return withValues(kStateIsConfigurationByName, config, rename, config);
  }
  if (shellTakesName(file)) return withValues(kStateIsConfiguration, config, ownFileCure(night, file));
  return withValues(kStateIsKeptFileInWords, withValues("the configuration {} itself", config), file);
}

std::string stateIsNewsFileText(const CheckedNight& night, const StateFileClash& clash) {
  std::string file = pastedName(night, clash.name);
  std::string line;
  if (std::optional<int> number = entryPlace(night.config, night.configName, clash.entry).line) {
    line = " on line " + std::to_string(*number);
  }
  std::string_view variant = clash.role == KeptFile::MonoNews ? "mono" : "ANSI";
  if (clash.sameName) return withValues(kStateIsNewsFileByName, variant, clash.name, clash.entry, line);
  if (shellTakesName(file)) {
    return withValues(kStateIsNewsFile, variant, clash.name, clash.entry, line, ownFileCure(night, file));
  }
  std::string subject = withValues("{} news file {} of entry {}{}", variant, clash.name, clash.entry, line);
  return withValues(kStateIsKeptFileInWords, subject, file);
}

// A state file that is a file the rotation reads (decided as the run
// decides it), told with the file and its line.
std::optional<Finding> stateIsKeptFinding(const CheckedNight& night) {
  std::optional<StateFileClash> clash = fileTheStateIs(night.plan);
  if (!clash) return std::nullopt;
  return Finding{Severity::Error, statePlace(),
                 clash->role == KeptFile::Configuration ? stateIsConfigurationText(night, *clash)
                                                        : stateIsNewsFileText(night, *clash)};
}

// Whoever may read CURRENT.SCN may lock it, and a run waits for any lock
// in its way.
std::optional<Finding> othersMayReadFinding(const CheckedNight& night, const std::string& path) {
  host::CheckerQuestions& questions = night.host.checkerQuestions();
  std::string state = pastedWord(night, kStateFileName);
  // Only the owner can take the access away.
  std::optional<host::Ownership> ownership = questions.ownershipOf(path);
  if (!questions.othersMayRead(path) || !ownership || ownership->owner != ownership->asker) return std::nullopt;
  return Finding{Severity::Warning, statePlace(),
                 withValues("others may read it, and whoever may read it may lock it and keep every run waiting; "
                            "nothing but a run reads it: `chmod o-r {}` takes their access away",
                            state)};
}

// A lock held now keeps the next run waiting, and one that outlasts the
// wait ends it in the advice.
std::optional<Finding> lockFinding(const CheckedNight& night, const std::string& path) {
  std::optional<host::LockInTheWay> lock = night.host.checkerQuestions().lockInTheWay(path);
  if (!lock) return std::nullopt;
  std::string wait = std::to_string(kLockWaitLimit.count());
  if (!lock->process) {
    return Finding{Severity::Error, statePlace(),
                   withValues("is locked now by a process the system does not name, as a run locks it (most likely "
                              "a run under way); a run started now waits up to {} seconds for it, then ends in the "
                              "advice and changes nothing; check again once it has let go (no command is given, as "
                              "the system does not name the process)",
                              wait)};
  }
  std::string process = std::to_string(*lock->process);
  std::string holder = lock->user.empty() ? process : withValues("{} of user {}", process, lock->user);
  return Finding{Severity::Error, statePlace(),
                 withValues("is locked now by process {}; a run started now waits up to {} seconds for it, then "
                            "ends in the advice and changes nothing; the lock goes when the process ends (`kill {}`)",
                            holder, wait, process)};
}

// A device under the state file's name, which the run refuses before it
// opens the file.
Finding unfitKindFinding(const CheckedNight& night, host::FileKind kind) {
  if (kind != host::FileKind::NullDevice) {
    return stateProblem("cannot be read: {}", kind == host::FileKind::NotAFile ? unreadableText() : kindText(kind));
  }
  return {Severity::Error, statePlace(),
          withValues("reaches the null device through a link, which would forget the state every night; a run "
                     "refuses it and ends in the advice; `{}` removes the link, and the next run starts over at the "
                     "first entry",
                     asNightUser(night, removingCommand(pastedName(night, kStateFileName))))};
}

// A missing state file is read as empty, where the run can create it; it
// can still be a news file's own name.
StateRead missingState(const CheckedNight& night) {
  if (std::optional<Finding> kept = stateIsKeptFinding(night)) return refused(*kept);
  const Sighting& stateFile = night.plan.state;
  std::optional<Reason> problem = creationProblem(night, stateFile.hostPath, *stateFile.name, kStateFileName);
  if (problem) return refused(stateProblem("cannot be created: {}", problem->text));
  return {std::string(), {}, std::nullopt};
}

// The state read, where the run can rewrite it, with what its line end and
// the file's sharing give to tell.
StateRead rewritableState(const CheckedNight& night, std::string state) {
  const std::string& path = night.plan.state.hostPath;
  host::Condition refusal = night.host.checkerQuestions().writeRefusal(path);
  if (refusal == host::Condition::ReadOnly) {
    return refused(stateProblem("cannot be rewritten: {}", readOnlyText().text));
  }
  if (refusal == host::Condition::ReadOnlyFile) {
    return refused({Severity::Error, statePlace(), markedReadOnlyText(night, kStateFileName)});
  }
  std::optional<TakenFile> taken;
  if (refusal != host::Condition::None) {
    taken = takenFromChecker(night, path, kStateFileName, statePlace());
    if (!taken) {
      std::string reason(messageFor(errorNumberFor(refusal, FileOperation::OpenOutput)));
      return refused(stateProblem("cannot be rewritten: {}", withOwner(night, reason, path)));
    }
  }
  Findings findings;
  append(findings, stateLineEndFinding(state, night.nightUser));
  append(findings, othersMayReadFinding(night, path));
  append(findings, lockFinding(night, path));
  return {std::move(state), std::move(findings), std::move(taken)};
}

StateRead existingState(const CheckedNight& night) {
  std::string state;
  FileTable files{night.host};
  try {
    readRotationState(files, state);
  } catch (const RunError& failure) {
    files.closeAll();
    // One that a run as root left behind can be read by no one else.
    if (failure.number() == ErrorNumber::PathFileAccessError && !failure.cause().lookupRefused) {
      std::optional<TakenFile> taken = takenFromChecker(night, night.plan.state.hostPath, kStateFileName, statePlace());
      if (taken) return {std::string(), {}, std::move(taken)};
    }
    return refused(stateProblem("cannot be read: {}", reasonFor(failure, kStateFileName).text));
  }
  return rewritableState(night, std::move(state));
}

}  // namespace

StateRead readState(const CheckedNight& night) {
  const Sighting& stateFile = night.plan.state;
  if (!stateFile.name) return refused(stateProblem("cannot be read: {}", ruleText(stateFile.refusal)));
  const host::HostResult<host::FileIdentity>& identity = stateFile.found;
  if (identity.error == host::Condition::NoSuchFile) return missingState(night);
  if (!identity.ok()) {
    return refused(
        stateProblem("cannot be read: {}", lookupProblem(night, identity.error, *stateFile.name, kStateFileName).text));
  }
  // What the run refuses before it opens the file, told before the check
  // opens it either.
  if (stateFileKindRefusal(stateFile)) return refused(unfitKindFinding(night, identity.value.kind));
  if (std::optional<Finding> kept = stateIsKeptFinding(night)) return refused(*kept);
  return existingState(night);
}

}  // namespace newsjuggle
