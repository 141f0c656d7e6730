#include "run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dos_string.h"
#include "host_wrapper.h"
#include "support/fault_injecting_host.h"
#include "support/expected_console.h"
#include "support/scratch_directory.h"
#include "support/scratch_files_test.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using testing::HostCall;
using namespace testing::expected;

// The display as the console shows it when the interpreter's own output goes
// elsewhere (programs are only recorded here).
std::string display(const std::string& mono, const std::string& ansi) {
  return monoHeading(mono) + ansiHeading(ansi) + kRule;
}

const std::string kComspec = "/opt/dos/COMMAND";
const std::string kConfig = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n";

class RunNewsJuggle : public testing::ScratchFilesTest {
 protected:

  void SetUp() override {
    host.setEnvironment({"COMSPEC=" + kComspec});
    scratch.write("NEWS.CFG", kConfig);
    scratch.write("WEEKLY.ASC", "WEEKLY MONO\r\n");
    scratch.write("WEEKLY.ANS", "\x1b[1mWEEKLY ANSI\r\n");
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  }

  std::vector<std::string> commandsRun() const {
    std::vector<std::string> commands;
    for (const auto& run : host.programRuns()) {
      EXPECT_EQ(run.path, kComspec);
      commands.push_back(run.arguments.size() == 2 && run.arguments[0] == "/C" ? run.arguments[1] : "?");
    }
    return commands;
  }
};

TEST_F(RunNewsJuggle, PutsTheNextEntryInPlaceAndShowsBothTargets) {
  EXPECT_EQ(runNewsJuggle(host, "NEWS.CFG"), 0);
  EXPECT_EQ(host.screenClears(), 1);
  EXPECT_EQ(host.console(), kAppeal + kBanner + display("BBSNEWS.ASC", "BBSNEWS.ANS"));
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"}));
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "WEEKLY MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "\x1b[1mWEEKLY ANSI\r\n");
  EXPECT_EQ(scratch.read("NEWS.CFG"), kConfig);
  EXPECT_EQ(host.keyWaits(), 0);
}

TEST_F(RunNewsJuggle, WithoutAParameterOnlyAsksForIt) {
  for (const char* tail : {"", "    "}) {
    testing::FaultInjectingHost fresh{real};
    EXPECT_EQ(runNewsJuggle(fresh, tail), 0);
    EXPECT_EQ(fresh.screenClears(), 1);
    EXPECT_EQ(fresh.console(), kAppeal + "SORRY, PARAMETER REQUIRED IS NAME OF CONFIG FILE.\r\n");
    EXPECT_EQ(fresh.callCount(HostCall::OpenFile), 0);
    EXPECT_TRUE(fresh.programRuns().empty());
  }
  EXPECT_FALSE(scratch.exists("CURRENT.SCN"));
}

struct FailedRunCase {
  const char* what;
  std::function<void(const testing::ScratchDirectory&, testing::FaultInjectingHost&)> arrange;
  std::string consoleAfterBanner;
  std::vector<std::string> commands;
  std::string state;  // CURRENT.SCN afterwards; empty when it is not made
};

void PrintTo(const FailedRunCase& c, std::ostream* out) { *out << c.what; }

class RunNewsJuggleFailure : public RunNewsJuggle, public ::testing::WithParamInterface<FailedRunCase> {};

// Every failure gets the advice, then the display of whatever the targets
// hold; the targets keep their old content when no copy reached them.
TEST_P(RunNewsJuggleFailure, ReportsAndShowsTheTargets) {
  const FailedRunCase& c = GetParam();
  c.arrange(scratch, host);
  EXPECT_EQ(runNewsJuggle(host, "NEWS.CFG"), 0);
  EXPECT_EQ(host.console(), kAppeal + kBanner + c.consoleAfterBanner);
  EXPECT_EQ(commandsRun(), c.commands);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.state);
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "OLD MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
  if (scratch.exists("WEEKLY.ASC")) {
    EXPECT_EQ(scratch.read("WEEKLY.ASC"), "WEEKLY MONO\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunNewsJuggleFailure,
    ::testing::Values(
        FailedRunCase{"a missing configuration",
                      [](const auto& s, auto&) { std::filesystem::remove(s.path() / "NEWS.CFG"); },
                      advice("") + display("", ""),
                      {"TYPE ", "TYPE "},
                      ""},
        FailedRunCase{"another run keeps the directory locked past the wait",
                      [](const auto&, auto& h) { h.setDirectoryLock(host::DirectoryLock::Busy); },
                      advice("") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      ""},
        FailedRunCase{"a lock refused for another reason than a file system without locks",
                      [](const auto&, auto& h) { h.setDirectoryLock(host::DirectoryLock::Refused); },
                      advice("") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      ""},
        FailedRunCase{"a short configuration keeps the targets read",
                      [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n"); },
                      advice("") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      ""},
        FailedRunCase{"a state file that cannot be made, on a read-only disk",
                      [](const auto&, auto& h) { h.fail({HostCall::OpenFile, "CURRENT.SCN"}, host::Condition::ReadOnly); },
                      advice("") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      ""},
        FailedRunCase{"a missing mono source names the entry",
                      [](const auto& s, auto&) { std::filesystem::remove(s.path() / "WEEKLY.ASC"); },
                      advice("WEEKLY") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      "WEEKLY\r\n"},
        FailedRunCase{"a state naming the last entry wraps, then its source is missing",
                      [](const auto& s, auto&) { s.write("CURRENT.SCN", "EVENTS\r\n"); std::filesystem::remove(s.path() / "WEEKLY.ASC"); },
                      advice("WEEKLY") + display("BBSNEWS.ASC", "BBSNEWS.ANS"),
                      {"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS"},
                      "WEEKLY\r\n"},
        FailedRunCase{"a mono target that is the entry's own source",
                      [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nweekly.asc\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
                      advice("WEEKLY") + display("weekly.asc", "BBSNEWS.ANS"),
                      {"TYPE weekly.asc", "TYPE BBSNEWS.ANS"},
                      "WEEKLY\r\n"}),
    newsjuggle::testing::NamedByLabel());

struct KeptTargetCase {
  const char* what;
  std::string monoTarget;
  std::string ansiTarget;
};

void PrintTo(const KeptTargetCase& c, std::ostream* out) { *out << c.what; }

class RunNewsJuggleKeptTarget : public RunNewsJuggle, public ::testing::WithParamInterface<KeptTargetCase> {};

// A target that is a file the run keeps is refused before either target is
// written, as a target that is its own source is; the state was rewritten.
TEST_P(RunNewsJuggleKeptTarget, IsRefusedBeforeAnythingIsCopied) {
  const KeptTargetCase& c = GetParam();
  const std::string config = c.ansiTarget + "\r\n" + c.monoTarget + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n";
  scratch.write("NEWS.CFG", config);
  std::filesystem::create_hard_link(scratch.path() / "NEWS.CFG", scratch.path() / "CFG.LNK");
  runNewsJuggle(host, "NEWS.CFG");
  EXPECT_EQ(host.console(), kAppeal + kBanner + advice("WEEKLY") + display(c.monoTarget, c.ansiTarget));
  EXPECT_EQ(scratch.read("NEWS.CFG"), config);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("WEEKLY.ASC"), "WEEKLY MONO\r\n");
  EXPECT_EQ(scratch.read("WEEKLY.ANS"), "\x1b[1mWEEKLY ANSI\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "OLD MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunNewsJuggleKeptTarget,
    ::testing::Values(KeptTargetCase{"a mono target that is the configuration", "NEWS.CFG", "BBSNEWS.ANS"},
                      KeptTargetCase{"an ANSI target that is the state file", "BBSNEWS.ASC", "current.scn"},
                      KeptTargetCase{"a mono target that is the entry's ANSI news file", "WEEKLY.ANS", "BBSNEWS.ANS"},
                      KeptTargetCase{"an ANSI target linked to the configuration", "BBSNEWS.ASC", "CFG.LNK"}),
    newsjuggle::testing::NamedByLabel());

// Where in the run's calls the first (or last) call of a kind, or the first
// open of a file, came; -1 when it did not come.
int firstAt(const std::vector<testing::HostEvent>& events, HostCall call, const std::string& file = "") {
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].call == call && (file.empty() || std::filesystem::path(events[i].path).filename() == file)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int lastAt(const std::vector<testing::HostEvent>& events, HostCall call) {
  for (std::size_t i = events.size(); i > 0; --i) {
    if (events[i - 1].call == call) return static_cast<int>(i - 1);
  }
  return -1;
}

struct SharingCase {
  const char* what;
  const char* missingSource;  // none when empty
};

void PrintTo(const SharingCase& c, std::ostream* out) { *out << c.what; }

class RunNewsJuggleSharing : public RunNewsJuggle, public ::testing::WithParamInterface<SharingCase> {};

// The lock covers the run from after the configuration is read to the end
// of the display, and is asked for on the state file; stop signals are held from before the state is read and
// rewritten until the last copy has ended or failed, and never during the
// display.
TEST_P(RunNewsJuggleSharing, LocksTheDirectoryAndHoldsStopSignalsAroundTheRewrite) {
  if (*GetParam().missingSource != '\0') std::filesystem::remove(scratch.path() / GetParam().missingSource);
  runNewsJuggle(host, "NEWS.CFG");
  const auto& events = host.events();
  const int lock = firstAt(events, HostCall::LockDirectory);
  const int hold = firstAt(events, HostCall::HoldStopSignals);
  const int release = firstAt(events, HostCall::ReleaseStopSignals);
  ASSERT_GE(lock, 0);
  EXPECT_EQ(host.lockTimeout(), std::chrono::seconds(60));
  EXPECT_GT(lock, firstAt(events, HostCall::Close)) << "taken once the configuration is closed";
  EXPECT_LT(lock, firstAt(events, HostCall::OpenFile, "CURRENT.SCN"));
  EXPECT_EQ(events[static_cast<std::size_t>(lock)].path, (scratch.path() / "CURRENT.SCN").string());
  ASSERT_GE(hold, 0);
  EXPECT_LT(hold, firstAt(events, HostCall::OpenFile, "CURRENT.SCN"));
  EXPECT_GT(hold, firstAt(events, HostCall::Close)) << "held only once the configuration is closed";
  EXPECT_GT(release, lastAt(events, HostCall::Close)) << "released once the last copy has closed its files";
  EXPECT_LT(release, firstAt(events, HostCall::RunProgram)) << "released before the display";
  EXPECT_EQ(host.callCount(HostCall::HoldStopSignals), 1);
  EXPECT_EQ(host.callCount(HostCall::ReleaseStopSignals), 1);
  EXPECT_GT(firstAt(events, HostCall::UnlockDirectory), lastAt(events, HostCall::RunProgram));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunNewsJuggleSharing,
                         ::testing::Values(SharingCase{"both copies done", ""},
                                           SharingCase{"the mono copy failed", "WEEKLY.ASC"},
                                           SharingCase{"the ANSI copy failed", "WEEKLY.ANS"}),
                         newsjuggle::testing::NamedByLabel());

TEST_F(RunNewsJuggle, WhereTheFileSystemHasNoLocksTheRunGoesOn) {
  host.setDirectoryLock(host::DirectoryLock::Unavailable);
  runNewsJuggle(host, "NEWS.CFG");
  EXPECT_EQ(host.console(), kAppeal + kBanner + display("BBSNEWS.ASC", "BBSNEWS.ANS"));
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "\x1b[1mWEEKLY ANSI\r\n");
}

struct StartFailureCase {
  host::Condition condition;
  std::string fatalLine;
};

void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.fatalLine; }

class RunNewsJuggleInterpreterStart : public RunNewsJuggle,
                                      public ::testing::WithParamInterface<StartFailureCase> {};

// The normal display fails, the report's display fails the same way, and
// the run ends through the fatal report, which names the failure. Which
// number each reason raises is in the host error tests.
TEST_P(RunNewsJuggleInterpreterStart, EndsThroughTheFatalReport) {
  host.setProgramStartError(GetParam().condition);
  EXPECT_EQ(runNewsJuggle(host, "NEWS.CFG"), 0);
  EXPECT_EQ(host.console(), kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + advice("WEEKLY") +
                                monoHeading("BBSNEWS.ASC") + "\r\n" + GetParam().fatalLine + "\r\n");
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ASC"}));
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "WEEKLY MONO\r\n") << "the copies were done";
  EXPECT_EQ(host.keyWaits(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunNewsJuggleInterpreterStart,
                         ::testing::Values(StartFailureCase{host::Condition::OutOfMemory, "Out of memory in displayCurrentFiles"},
                                           StartFailureCase{host::Condition::NoSuchFile, "Illegal function call in displayCurrentFiles"}),
                         newsjuggle::testing::NamedByLabel());

// An allocation that fails inside a step is the run's own lack of memory,
// not a string too long: the advice, then the report's display, which fails
// the same way, ends in the fatal report naming it.
TEST_F(RunNewsJuggle, AnAllocationThatFailsInAStepIsOutOfMemory) {
  host.exhaustMemoryFrom({HostCall::RunProgram, kComspec});
  EXPECT_EQ(runNewsJuggle(host, "NEWS.CFG"), 0);
  EXPECT_EQ(host.console(), kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + advice("WEEKLY") +
                                monoHeading("BBSNEWS.ASC") + "\r\nOut of memory in displayCurrentFiles\r\n");
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
}

TEST_F(RunNewsJuggle, AFailureInTheNormalDisplayShowsTheTargetsAgain) {
  host.fail({HostCall::RunProgram, kComspec, 2}, host::Condition::NoSuchFile);  // the ANSI file's display
  EXPECT_EQ(runNewsJuggle(host, "NEWS.CFG"), 0);
  EXPECT_EQ(host.console(), kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + ansiHeading("BBSNEWS.ANS") +
                                advice("WEEKLY") + display("BBSNEWS.ASC", "BBSNEWS.ANS"));
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE BBSNEWS.ASC", "TYPE BBSNEWS.ANS", "TYPE BBSNEWS.ASC",
                                                     "TYPE BBSNEWS.ANS"}));
}

struct EndCase {
  const char* what;
  const char* tail;
  std::function<void(const testing::ScratchDirectory&, testing::FaultInjectingHost&)> arrange;
  int status;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class RunNewsJuggleEnd : public RunNewsJuggle, public ::testing::WithParamInterface<EndCase> {};

// Asked for a failed run's own status, as the shipped service asks, a run
// that ends in the advice or the fatal report says so in its exit status.
TEST_P(RunNewsJuggleEnd, AFailedRunAskedForItsOwnStatusExitsWithOne) {
  host.setEnvironment({"COMSPEC=" + kComspec, "NEWSJUGGLE_FAILURE_STATUS=1"});
  GetParam().arrange(scratch, host);
  EXPECT_EQ(runNewsJuggle(host, GetParam().tail), GetParam().status) << host.console();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunNewsJuggleEnd,
    ::testing::Values(EndCase{"a whole run", "NEWS.CFG", [](const auto&, auto&) {}, 0},
                      EndCase{"no parameter", "", [](const auto&, auto&) {}, 0},
                      EndCase{"the advice", "NEWS.CFG",
                              [](const auto& s, auto&) { std::filesystem::remove(s.path() / "WEEKLY.ASC"); }, 1},
                      EndCase{"the fatal report", "NEWS.CFG",
                              [](const auto&, auto& h) { h.setProgramStartError(host::Condition::NoSuchFile); }, 1}),
    newsjuggle::testing::NamedByLabel());

struct KeyWaitCase {
  bool inputIsTerminal;
  bool outputIsTerminal;
  bool waits;
};

void PrintTo(const KeyWaitCase& c, std::ostream* out) {
  *out << "input " << (c.inputIsTerminal ? "terminal" : "redirected") << ", output "
       << (c.outputIsTerminal ? "terminal" : "redirected");
}

class RunNewsJuggleKeyWait : public RunNewsJuggle, public ::testing::WithParamInterface<KeyWaitCase> {};

TEST_P(RunNewsJuggleKeyWait, TheFatalReportWaitsOnlyAtATerminal) {
  const KeyWaitCase& c = GetParam();
  host.setTerminal(c.inputIsTerminal, c.outputIsTerminal);
  host.setProgramStartError(host::Condition::NoSuchFile);
  runNewsJuggle(host, "NEWS.CFG");
  const std::string fatal = "\r\nIllegal function call in displayCurrentFiles\r\n";
  const std::string prompt = c.waits ? "\r\nHit any key to return to system\r\n" : "";
  ASSERT_GE(host.console().size(), fatal.size() + prompt.size());
  EXPECT_EQ(host.console().substr(host.console().size() - fatal.size() - prompt.size()), fatal + prompt);
  EXPECT_EQ(host.keyWaits(), c.waits ? 1 : 0);
  if (c.waits) {
    EXPECT_LT(firstAt(host.events(), HostCall::UnlockDirectory), firstAt(host.events(), HostCall::WaitForKey))
        << "the next run is let in before the key wait";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunNewsJuggleKeyWait,
                         ::testing::Values(KeyWaitCase{true, true, true}, KeyWaitCase{true, false, false},
                                           KeyWaitCase{false, true, false}, KeyWaitCase{false, false, false}),
                         newsjuggle::testing::NamedByLabel());

// --- What changes under a name while the run waits for the lock, or between
// its look at the name and its open.

// The moment a change is made: when the run takes the lock, or when it first
// opens a file of this name in any letter case, before the system is asked.
struct Moment {
  std::string opening;  // empty: at the lock
};

// A host that makes one change at the moment.
class ChangingHost : public host::HostWrapper {
 public:
  ChangingHost(host::Host& target, Moment moment, std::function<void()> change)
      : HostWrapper(target), moment_(std::move(moment)), change_(std::move(change)) {}

  host::LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override {
    if (moment_.opening.empty()) changeOnce();
    lockedPaths_.push_back(std::filesystem::path(statePath).filename().string());
    return HostWrapper::lockCurrentDirectory(statePath, timeout);
  }
  // The name of each state file the run asked to lock, in turn.
  const std::vector<std::string>& lockedPaths() const { return lockedPaths_; }
  host::HostResult<std::unique_ptr<host::File>> openFile(const std::string& path, host::HostAccess access,
                                                         bool createWhenMissing) override {
    if (!moment_.opening.empty() && upperCased(std::filesystem::path(path).filename().string()) ==
                                        upperCased(moment_.opening)) {
      changeOnce();
    }
    return HostWrapper::openFile(path, access, createWhenMissing);
  }

 private:
  void changeOnce() {
    if (change_) std::exchange(change_, nullptr)();
  }

  Moment moment_;
  std::function<void()> change_;
  std::vector<std::string> lockedPaths_;
};

struct ChangeCase {
  const char* what;
  std::function<void(const testing::ScratchDirectory&)> arrange;
  Moment moment;
  std::function<void(const testing::ScratchDirectory&)> change;
  bool advised;
  // Files and what each must hold after the run, read through any link;
  // kMissing for one that must not be there.
  std::vector<std::pair<std::string, std::string>> holdsAfter;
};

const std::string kMissing = "(missing)";

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

// An editor's save: a new file put in the old one's place.
void saveAnew(const testing::ScratchDirectory& s, const std::string& name, const std::string& content) {
  s.write(name + ".new", content);
  std::filesystem::rename(s.path() / (name + ".new"), s.path() / name);
}

const std::string kLowerCaseConfig = "bbsnews.ans\r\nbbsnews.asc\r\n.ans\r\n.asc\r\nweekly\r\n";

class RunWhileNamesChange : public RunNewsJuggle, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RunWhileNamesChange, ActsOnlyOnWhatItLookedAtAndKeepsEveryFileItReads) {
#ifdef _WIN32
  GTEST_SKIP() << "these changes need symbolic links and names that differ only in letter case";
#else
  const ChangeCase& c = GetParam();
  scratch.write("CURRENT.SCN", "EVENTS\r\n");
  if (c.arrange) c.arrange(scratch);
  ChangingHost changing(host, c.moment, [&] { c.change(scratch); });
  runNewsJuggle(changing, "NEWS.CFG");
  EXPECT_EQ(host.console().find(" SORRY") != std::string::npos, c.advised) << host.console();
  for (const auto& [name, content] : c.holdsAfter) {
    EXPECT_EQ(scratch.exists(name) ? scratch.read(name) : kMissing, content) << name;
  }
#endif
}

// The state file the run waited on is current.scn, and CURRENT.SCN is made
// meanwhile: the look under the lock finds CURRENT.SCN, which the run then
// writes, so it takes the lock anew on that file before writing it.
TEST_F(RunNewsJuggle, HoldsTheLockOnTheStateFileItWritesWhenOneInItsOwnSpellingIsMadeWhileItWaits) {
#ifdef _WIN32
  GTEST_SKIP() << "this needs names that differ only in letter case";
#else
  std::filesystem::remove(scratch.path() / "CURRENT.SCN");
  scratch.write("current.scn", "EVENTS\r\n");
  ChangingHost changing(host, {}, [&] { scratch.write("CURRENT.SCN", "EVENTS\r\n"); });
  runNewsJuggle(changing, "NEWS.CFG");
  EXPECT_EQ(host.console().find(" SORRY"), std::string::npos) << host.console();
  EXPECT_EQ(changing.lockedPaths(), (std::vector<std::string>{"current.scn", "CURRENT.SCN"}));
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("current.scn"), "EVENTS\r\n");
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RunWhileNamesChange,
    ::testing::Values(
        ChangeCase{"CURRENT.SCN made a link to the configuration while the run waits", nullptr, {},
                   [](const auto& s) { s.replaceWithLink("CURRENT.SCN", "NEWS.CFG"); }, true,
                   {{"NEWS.CFG", kConfig}}},
        ChangeCase{"the configuration saved anew while the run waits, the mono target linked to it",
                   [](const auto& s) { s.replaceWithLink("BBSNEWS.ASC", "NEWS.CFG"); }, {},
                   [](const auto& s) { saveAnew(s, "NEWS.CFG", kConfig); }, true,
                   {{"NEWS.CFG", kConfig}, {"BBSNEWS.ANS", "OLD ANSI\r\n"}}},
        ChangeCase{"the mono target made in upper case while the run waits to make it in lower case",
                   [](const auto& s) {
                     s.write("NEWS.CFG", kLowerCaseConfig);
                     std::filesystem::remove(s.path() / "BBSNEWS.ASC");
                     std::filesystem::remove(s.path() / "BBSNEWS.ANS");
                     s.write("CURRENT.SCN", "");
                   },
                   {}, [](const auto& s) { s.write("BBSNEWS.ASC", "MADE MEANWHILE\r\n"); }, false,
                   {{"BBSNEWS.ASC", "WEEKLY MONO\r\n"}, {"bbsnews.asc", kMissing},
                    {"bbsnews.ans", "\x1b[1mWEEKLY ANSI\r\n"}}},
        ChangeCase{"the configuration saved anew while the run waits, the mono target a hard link to what was read",
                   [](const auto& s) {
                     std::filesystem::remove(s.path() / "BBSNEWS.ASC");
                     std::filesystem::create_hard_link(s.path() / "NEWS.CFG", s.path() / "BBSNEWS.ASC");
                   },
                   {}, [](const auto& s) { saveAnew(s, "NEWS.CFG", kConfig); }, true,
                   {{"NEWS.CFG", kConfig}, {"BBSNEWS.ASC", kConfig}}},
        ChangeCase{"the mono target, not yet made, made a link to the configuration after the run looked at it",
                   [](const auto& s) { std::filesystem::remove(s.path() / "BBSNEWS.ASC"); }, {"BBSNEWS.ASC"},
                   [](const auto& s) { s.replaceWithLink("BBSNEWS.ASC", "NEWS.CFG"); }, true, {{"NEWS.CFG", kConfig}}},
        // The first spelling in byte order is the one a lookup takes.
        ChangeCase{"a file in another letter case made beside the mono target after the run looked at it",
                   [](const auto& s) {
                     s.write("NEWS.CFG", kLowerCaseConfig);
                     s.write("CURRENT.SCN", "");
                     std::filesystem::rename(s.path() / "BBSNEWS.ASC", s.path() / "Bbsnews.asc");
                   },
                   {"Bbsnews.asc"}, [](const auto& s) { s.write("BBSNEWS.ASC", "MADE MEANWHILE\r\n"); }, false,
                   {{"Bbsnews.asc", "WEEKLY MONO\r\n"}, {"BBSNEWS.ASC", "MADE MEANWHILE\r\n"}}},
        ChangeCase{"the mono target made a link to the configuration after the run looked at it", nullptr,
                   {"BBSNEWS.ASC"}, [](const auto& s) { s.replaceWithLink("BBSNEWS.ASC", "NEWS.CFG"); }, true,
                   {{"NEWS.CFG", kConfig}, {"BBSNEWS.ANS", "OLD ANSI\r\n"}}},
        // A news file that reads as the state would be rewritten as one.
        ChangeCase{"CURRENT.SCN made a link to a news file after the run looked at it",
                   [](const auto& s) { s.write("EVENTS.ASC", "WEEKLY\r\n"); }, {"CURRENT.SCN"},
                   [](const auto& s) { s.replaceWithLink("CURRENT.SCN", "EVENTS.ASC"); }, true,
                   {{"EVENTS.ASC", "WEEKLY\r\n"}, {"BBSNEWS.ASC", "OLD MONO\r\n"}}},
        ChangeCase{"the ANSI news file saved anew after the run looked at it", nullptr, {"WEEKLY.ANS"},
                   [](const auto& s) { saveAnew(s, "WEEKLY.ANS", "NEW ANSI\r\n"); }, true,
                   {{"WEEKLY.ANS", "NEW ANSI\r\n"}, {"BBSNEWS.ANS", "OLD ANSI\r\n"}}}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
