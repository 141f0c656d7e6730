// Whole runs with one host fault injected at every file call of the run in
// turn: whatever fails, the run ends cleanly and loses nothing it was not
// already replacing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console_texts.h"
#include "system_host.h"
#include "run_sequence.h"
#include "support/console_endings.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"

namespace newsjuggle {
namespace {

using testing::HostCall;

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kConfig[] = "NEWS.CFG";
constexpr char kState[] = "CURRENT.SCN";
constexpr char kMonoTarget[] = "MONO.CUR";
constexpr char kAnsiTarget[] = "ANSI.CUR";
constexpr char kOldMono[] = "old mono news\r\n";
constexpr char kOldAnsi[] = "old ansi news\r\n";
constexpr char kOldEntry[] = "A";
// As a DOS editor leaves it, with an end-of-file mark, so that opening it to
// append seeks back to the mark.
constexpr char kOldState[] = "A\r\n\x1a";

// News files several copy buffers long, so that a copy takes several reads
// and writes; their lines already end in CR LF, so a copy is byte for byte.
std::string newsOf(const std::string& title, int lines) {
  std::string news;
  for (int i = 0; i < lines; ++i) news += title + " line " + std::to_string(i) + " \x1b[1m\xb0\xb1\xb2\t\r\n";
  return news;
}

struct Fixture {
  bool stateFileExists;
  // Files the run must never write, by name, with their content.
  std::map<std::string, std::string> untouchable;
  std::string oldState;  // empty when there is no state file
  std::string newEntry;
  std::string newMono;
  std::string newAnsi;
};

Fixture fixtureFor(bool stateFileExists) {
  Fixture fixture{stateFileExists, {}, stateFileExists ? kOldState : "", "", "", ""};
  fixture.untouchable = {
      {kConfig, "ANSI.CUR\r\nMONO.CUR\r\n.ANS\r\n.ASC\r\nA\r\nB\r\n"},
      {"A.ASC", newsOf("A mono", 400)}, {"A.ANS", newsOf("A ansi", 300)},
      {"B.ASC", newsOf("B mono", 450)}, {"B.ANS", newsOf("B ansi", 250)},
  };
  fixture.newEntry = stateFileExists ? "B" : "A";
  fixture.newMono = fixture.untouchable[fixture.newEntry + ".ASC"];
  fixture.newAnsi = fixture.untouchable[fixture.newEntry + ".ANS"];
  return fixture;
}

void layOut(const testing::ScratchDirectory& scratch, const Fixture& fixture) {
  for (const auto& [name, content] : fixture.untouchable) scratch.write(name, content);
  if (fixture.stateFileExists) scratch.write(kState, fixture.oldState);
  scratch.write(kMonoTarget, kOldMono);
  scratch.write(kAnsiTarget, kOldAnsi);
}

std::set<std::string> namesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

bool isPrefixOf(const std::string& part, const std::string& whole) { return whole.starts_with(part); }

std::string adviceFor(std::string_view entry) {
  return std::string(texts::kAdviceEntryBefore) + std::string(entry) + std::string(texts::kAdviceEntryAfter);
}

struct HostFault {
  const char* name;
  host::Condition condition;
  std::size_t bytesThrough;  // of a failing write
  bool staysFailing;
  // Instead of failing, an open answers that the handle is this.
  std::optional<host::FileKind> identifiedAs = std::nullopt;
};

const HostFault kFaults[] = {
    {"DiskFullAfterPartOfAWrite", host::Condition::NoSpace, 1, true},
    {"IoError", host::Condition::IoError, 0, false},
    {"IoErrorAfterPartOfAWrite", host::Condition::IoError, 100, false},
    {"AccessRefused", host::Condition::AccessRefused, 0, false},
    {"NoFreeHandle", host::Condition::NoFreeHandle, 0, false},
};

const HostCall kFileCalls[] = {HostCall::OpenFile, HostCall::Read,     HostCall::Write,   HostCall::Seek,
                               HostCall::Truncate, HostCall::Close,    HostCall::Identify};

// Answers that are no failure of the call but still end the run in the
// advice: a FIFO or a device found under a name, a start directory that is
// deleted while the run goes on.
const std::pair<HostCall, HostFault> kHostAnswers[] = {
    {HostCall::Identify, {"FoundAFifo", host::Condition::None, 0, false, host::FileKind::NotAFile}},
    {HostCall::Identify, {"FoundADevice", host::Condition::None, 0, false, host::FileKind::OtherDevice}},
    {HostCall::CurrentDirectory, {"DirectoryGone", host::Condition::NoSuchFile, 0, true}},
};

using FaultCase = std::tuple<HostCall, HostFault, bool>;

std::vector<FaultCase> everyFaultCase() {
  std::vector<FaultCase> cases;
  for (bool withState : {false, true}) {
    for (HostCall call : kFileCalls) {
      for (const HostFault& fault : kFaults) cases.emplace_back(call, fault, withState);
    }
    for (const auto& [call, answer] : kHostAnswers) cases.emplace_back(call, answer, withState);
  }
  return cases;
}

const char* nameOf(HostCall call) {
  switch (call) {
    case HostCall::OpenFile: return "Open";
    case HostCall::Read: return "Read";
    case HostCall::Write: return "Write";
    case HostCall::Seek: return "Seek";
    case HostCall::Truncate: return "Truncate";
    case HostCall::Close: return "Close";
    case HostCall::Identify: return "Identify";
    case HostCall::CurrentDirectory: return "CurrentDirectory";
    default: return "Other";
  }
}

struct Outcome {
  std::string console;
  int exitStatus;
  bool faultReached;
};

class RunWithHostFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  HostCall call() const { return std::get<0>(GetParam()); }
  const HostFault& fault() const { return std::get<1>(GetParam()); }
  const Fixture& fixture() const { return fixture_; }

  // One whole run over a fresh copy of the fixture, with the fault at the
  // call the target names (none without one); gives the calls of the kind
  // the run made.
  Outcome runWithFaultAt(const std::optional<testing::FaultTarget>& target,
                         std::vector<testing::FaultTarget>& callsOfTheKind) {
    layOut(scratch_, fixture_);
    std::unique_ptr<host::Host> real = host::makeSystemHost();
    testing::FaultInjectingHost host(*real);
    host.setEnvironment({"COMSPEC=C:\\COMMAND.COM"});
    if (target && fault().identifiedAs) {
      host.identifyAs(*target, *fault().identifiedAs);
    } else if (target && fault().staysFailing) {
      host.failFrom(*target, fault().condition, fault().bytesThrough);
    } else if (target) {
      host.fail(*target, fault().condition, fault().bytesThrough);
    }
    int status = runNewsJuggle(host, kConfig);
    callsOfTheKind.clear();
    bool reached = false;
    for (const testing::FaultTarget& made : host.callsMade()) {
      if (made.call != call()) continue;
      callsOfTheKind.push_back(made);
      reached = reached || (target && made.file == target->file && made.occurrence == target->occurrence);
    }
    return {host.console(), status, reached};
  }

  void resetScratch() {
    for (const std::string& name : namesIn(scratch_.path())) std::filesystem::remove_all(scratch_.path() / name);
  }

  void expectCleanEnd(const Outcome& outcome) const {
    EXPECT_EQ(outcome.exitStatus, 0);
    bool advised = testing::showsAdvice(outcome.console);
    if (outcome.faultReached) {
      EXPECT_TRUE(advised) << "a fault went unreported";
    }
    if (advised) {
      EXPECT_EQ(outcome.console.find(texts::kAdviceFirstLine), outcome.console.rfind(texts::kAdviceFirstLine))
          << "the advice is given once";
      bool namesAnEntry = outcome.console.find(adviceFor("")) != std::string::npos ||
                          outcome.console.find(adviceFor(kOldEntry)) != std::string::npos ||
                          outcome.console.find(adviceFor(fixture_.newEntry)) != std::string::npos;
      EXPECT_TRUE(namesAnEntry) << "the advice names no entry the run had";
    }
    EXPECT_TRUE(testing::endsAsARunMust(outcome.console)) << outcome.console;
  }

  void expectNothingLost(const std::set<std::string>& namesBefore) const {
    for (const auto& [name, content] : fixture_.untouchable) EXPECT_EQ(scratch_.read(name), content) << name;
    std::set<std::string> namesAfter = namesIn(scratch_.path());
    namesAfter.erase(kState);
    std::set<std::string> expected = namesBefore;
    expected.erase(kState);
    EXPECT_EQ(namesAfter, expected) << "no file is made but the state file";

    std::string newState = fixture_.newEntry + std::string(kLineEnd);
    std::string state = scratch_.read(kState);
    bool stateIsNew = state == newState;
    // A failed rewrite keeps what the state file held.
    if (fixture_.stateFileExists) {
      EXPECT_TRUE(state == fixture_.oldState || stateIsNew) << "state file: " << state;
    } else if (scratch_.exists(kState)) {
      EXPECT_TRUE(state.empty() || stateIsNew) << "state file: " << state;
    }

    std::string mono = scratch_.read(kMonoTarget);
    std::string ansi = scratch_.read(kAnsiTarget);
    EXPECT_TRUE(mono == kOldMono || isPrefixOf(mono, fixture_.newMono)) << "mono target of " << mono.size() << " bytes";
    EXPECT_TRUE(ansi == kOldAnsi || isPrefixOf(ansi, fixture_.newAnsi)) << "ANSI target of " << ansi.size() << " bytes";
    // The state is rewritten before any news file is opened, and the mono
    // copy is complete before the ANSI copy starts.
    if (mono != kOldMono) {
      EXPECT_TRUE(stateIsNew) << "a target changed before the state was rewritten";
    }
    if (ansi != kOldAnsi) {
      EXPECT_EQ(mono, fixture_.newMono) << "the ANSI copy started before the mono copy ended";
    }
  }

  testing::ScratchDirectory scratch_;
  Fixture fixture_ = fixtureFor(std::get<2>(GetParam()));
};

TEST_P(RunWithHostFault, EndsCleanlyAndLosesNothingWhicheverCallFails) {
  std::vector<testing::FaultTarget> calls;
  Outcome clean = runWithFaultAt(std::nullopt, calls);
  ASSERT_TRUE(clean.console.ends_with(testing::closingRuleLine()));
  ASSERT_EQ(scratch_.read(kMonoTarget), fixture_.newMono);
  ASSERT_EQ(scratch_.read(kAnsiTarget), fixture_.newAnsi);
  bool canBeAbsent = call() == HostCall::Seek && !fixture_.stateFileExists;
  if (!canBeAbsent) {
    ASSERT_FALSE(calls.empty()) << "a clean run makes this call";
  }
  std::set<std::string> namesBefore = namesIn(scratch_.path());

  // Each call the clean run made, named by its file, fails in a run of its own.
  for (const testing::FaultTarget& target : calls) {
    SCOPED_TRACE("fault at call " + std::to_string(target.occurrence) + " on \"" + target.file + "\"");
    resetScratch();
    std::vector<testing::FaultTarget> callsWithFault;
    Outcome outcome = runWithFaultAt(target, callsWithFault);
    expectCleanEnd(outcome);
    expectNothingLost(namesBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFileCall, RunWithHostFault, ::testing::ValuesIn(everyFaultCase()),
    [](const auto& info) {
      return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) ? "_WithState" : "_WithoutState");
    });

}  // namespace
}  // namespace newsjuggle
