#include "run_sequence.h"

#include <chrono>
#include <new>
#include <optional>
#include <utility>

#include "command_tail.h"
#include "console.h"
#include "console_texts.h"
#include "display.h"
#include "kept_files.h"
#include "news_copy.h"
#include "planned_opens.h"
#include "rotation_state.h"
#include "run_error.h"
#include "run_status.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

// Runs one step under its name; a failed allocation is the run's own
// failure like any other.
template <class Step>
void runStep(RunState& state, std::string_view name, Step&& step) {
  state.step = name;
  try {
    step();
  } catch (const std::bad_alloc&) {
    throw RunError(ErrorNumber::OutOfMemory);
  }
}

// The host's lock on the state file under its host path.
void lockStateFile(host::Host& host, RunState& state, const std::string& statePath) {
  state.directoryLock.reset();
  host::LockAttempt attempt = host.lockCurrentDirectory(statePath, kLockWaitLimit);
  state.directoryLock = std::move(attempt.held);
  switch (attempt.outcome) {
    case host::DirectoryLock::Taken:
    case host::DirectoryLock::Unavailable: return;
    case host::DirectoryLock::Busy:
    case host::DirectoryLock::Refused: throw RunError(ErrorNumber::PermissionDenied);
  }
}

// The night's names looked at under the lock, for what changed while the run
// waited; the configuration as read is kept as well as the file under its
// name now. A state file that cannot hold the state, or that is a file the
// rotation reads, is refused before anything is written to it.
void planUnderTheLock(host::Host& host, RunState& state, NightPlan names, const host::FileIdentity& configurationRead) {
  state.plan = planNight(host, std::move(names));
  state.plan.configurationRead = state.plan.configuration;
  state.plan.configurationRead.found = {configurationRead};
  refuseUnfitStateFile(state.plan.state);
  refuseStateThatIsKept(state.plan);
}

// Runs in one directory take turns, so that no run reads the state or
// writes a target while another is between its state rewrite and its last
// copy. The lock is taken once the configuration is read, as the host may
// take it on the state file, which a run that gets so far makes anyway: a
// state file that cannot hold the state, or whose name is a file the
// rotation reads, is refused first. Only where the file system has no locks
// does the run go on without. The lock is held on the file the run writes:
// where the look under the lock finds the state under another host path (a
// file made in the name's own letter case while the run waited), the lock
// is taken anew on that one, a few times at most.
constexpr int kLockRenamings = 2;

void lockAndPlan(host::Host& host, RunState& state, const host::FileIdentity& configurationRead) {
  NightPlan names = planNames(host, state.configPath, state.config);
  refuseUnfitStateFile(names.state);
  refuseStateThatIsKept(names);
  std::string locked = names.state.hostPath;
  for (int attempt = 0;; ++attempt) {
    lockStateFile(host, state, locked);
    planUnderTheLock(host, state, std::move(names), configurationRead);
    if (state.plan.state.hostPath == locked) return;
    if (attempt == kLockRenamings) throw RunError(ErrorNumber::PermissionDenied);
    locked = state.plan.state.hostPath;
    // Looked at again under the next lock; the plan stands meanwhile, for
    // the advice should the lock fail.
    names = state.plan;
  }
}

// A stop signal that comes while the state and the targets are rewritten
// waits until both copies have ended or failed, and then ends the run
// without the display: so the state never names an entry whose targets
// were cut off part way.
class StopSignalsHeld {
 public:
  explicit StopSignalsHeld(host::Host& host) : host_(host) { host_.holdStopSignals(); }
  ~StopSignalsHeld() { host_.releaseStopSignals(); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  host::Host& host_;
};

// The file table follows the plan while this lives.
class Following {
 public:
  Following(FileTable& files, NamePlan& plan) : files_(files) { files_.followPlan(&plan); }
  ~Following() { files_.followPlan(nullptr); }
  Following(const Following&) = delete;
  Following& operator=(const Following&) = delete;

 private:
  FileTable& files_;
};

// Before the plan is taken the run opens one file, the configuration, which
// it keeps as it read it.
struct ConfigurationRead : NamePlan {
  host::FileIdentity identity;
  const ResolvedName* resolvedName(std::string_view) override { return nullptr; }
  const std::string* plannedPath(const ResolvedName&) override { return nullptr; }
  void checkHandle(const ResolvedName&, OpenMode, const host::FileIdentity& opened) override { identity = opened; }
};

void runNormalSteps(host::Host& host, FileTable& files, RunState& state, std::string_view commandTail) {
  printLine(host, texts::kAppealFirstLine);
  printLine(host, texts::kAppealSecondLine);
  std::optional<std::string> parameter = parameterOf(commandTail);
  if (!parameter) {
    printLine(host, texts::kParameterRequired);
    return;
  }
  state.configPath = *parameter;
  printLine(host, texts::kBanner);
  ConfigurationRead read;
  {
    Following following(files, read);
    runStep(state, "loadRotationConfig", [&] { loadRotationConfig(files, state.configPath, state.config); });
  }
  runStep(state, "lockCurrentDirectory", [&] {
    lockAndPlan(host, state, read.identity);
  });
  {
    PlannedOpens planned(state.plan, state.currentEntry);
    Following following(files, planned);
    StopSignalsHeld held(host);
    runStep(state, "advanceRotation", [&] { advanceRotation(files, state.config, state.currentEntry); });
    runStep(state, "copyNewsFile", [&] {
      planEntry(host, state.plan, state.config, state.currentEntry);
      refuseKeptTargets(state.plan, state.currentEntry);
      copyEntryNewsFiles(files, state.config, state.currentEntry);
    });
  }
  runStep(state, "displayCurrentFiles", [&] { displayCurrentFiles(host, files, state.config, state.plan); });
}

void runErrorReport(host::Host& host, FileTable& files, RunState& state) {
  runStep(state, "reportError", [&] { reportError(host, state.currentEntry); });
  runStep(state, "displayCurrentFiles", [&] { displayCurrentFiles(host, files, state.config, state.plan); });
}

// The end of a run that failed again while reporting: the failure's message
// and step, then, at a terminal, a wait for a key.
void fatalReport(host::Host& host, FileTable& files, const RunError& failure, RunState& state) {
  std::string place(failure.message());
  place += texts::kFatalPlaceJoin;
  place += state.step;
  printLine(host, "");
  printLine(host, place);
  try {
    files.closeAll();
  } catch (const RunError&) {
    // The run is ending; every file has been released all the same.
  }
  // The display has ended: the next run need not wait for the key.
  state.directoryLock.reset();
  if (host.isTerminal(host::StandardStream::Input) && host.isTerminal(host::StandardStream::Output)) {
    printLine(host, "");
    host.writeConsole(texts::kHitAnyKey);
    host.waitForKeyPress();
    printLine(host, "");
  }
}

}  // namespace

int runNewsJuggle(host::Host& host, std::string_view commandTail) {
  FileTable files(host);
  RunState state;
  host.clearScreen();
  RunEnd end = RunEnd::Normal;
  try {
    runNormalSteps(host, files, state, commandTail);
  } catch (const RunError&) {
    end = RunEnd::Failed;
    try {
      runErrorReport(host, files, state);
    } catch (const RunError& failure) {
      fatalReport(host, files, failure, state);
    }
  }
  state.directoryLock.reset();
  return exitStatusOf(end, host.environment());
}

}  // namespace newsjuggle
