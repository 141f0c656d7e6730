#include "night_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config_check.h"
#include "host_wrapper.h"
#include "run_sequence.h"
#include "support/case_names.h"
#include "support/scratch_files_test.h"

namespace newsjuggle {
namespace {

// What a night asked the system about names, in order: a look at what
// stands under a path, a listing of a directory, or an open that may change
// what stands there.
struct NameEvent {
  enum Kind { Look, Listing, Change } kind;
  std::string path;
};

class NameEventRecorder : public host::HostWrapper {
 public:
  using HostWrapper::HostWrapper;

  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override {
    events.push_back({NameEvent::Look, path});
    return HostWrapper::identifyPath(path);
  }
  std::vector<std::string> directoryEntries(const std::string& path) override {
    events.push_back({NameEvent::Listing, path});
    return HostWrapper::directoryEntries(path);
  }
  host::HostResult<std::unique_ptr<host::File>> openFile(const std::string& path, host::HostAccess access,
                                              bool createWhenMissing) override {
    if (access != host::HostAccess::ReadOnly || createWhenMissing) events.push_back({NameEvent::Change, path});
    return HostWrapper::openFile(path, access, createWhenMissing);
  }
  host::LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override {
    events.push_back({NameEvent::Change, statePath});
    return HostWrapper::lockCurrentDirectory(statePath, timeout);
  }

  std::vector<NameEvent> events;
};

// The looks at a path already looked at with nothing changed in between,
// and the listings of a directory already listed since the last change.
std::vector<std::string> repeatedLooks(const std::vector<NameEvent>& events) {
  std::vector<std::string> repeated;
  std::map<std::string, bool> lookedAtSinceChange;
  std::map<std::string, bool> listed;
  for (const NameEvent& event : events) {
    switch (event.kind) {
      case NameEvent::Change:
        lookedAtSinceChange.clear();
        listed.clear();
        break;
      case NameEvent::Look:
        if (lookedAtSinceChange[event.path]) repeated.push_back("look at " + event.path);
        lookedAtSinceChange[event.path] = true;
        break;
      case NameEvent::Listing:
        if (listed[event.path]) repeated.push_back("listing of " + event.path);
        listed[event.path] = true;
        break;
    }
  }
  return repeated;
}

struct NightCase {
  const char* what;
  bool stateAndTargetsExist;
  std::function<void(host::Host&)> night;
};

void PrintTo(const NightCase& c, std::ostream* out) { *out << c.what; }

// A rotation of three entries, and on every night but the first its state
// file and targets.
void writeRotation(testing::ScratchDirectory& scratch, bool stateAndTargetsExist) {
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\nDOORS\r\n");
  for (const char* entry : {"WEEKLY", "EVENTS", "DOORS"}) {
    scratch.write(std::string(entry) + ".ASC", std::string(entry) + " MONO\r\n");
    scratch.write(std::string(entry) + ".ANS", std::string(entry) + " ANSI\r\n");
  }
  if (stateAndTargetsExist) {
    scratch.write("CURRENT.SCN", "WEEKLY\r\n");
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  }
}

class NightLooks : public testing::ScratchFilesTest, public ::testing::WithParamInterface<NightCase> {
 protected:
  void SetUp() override { writeRotation(scratch, GetParam().stateAndTargetsExist); }
};

TEST_P(NightLooks, LookAtNoNameAndListNoDirectoryTwiceUnlessTheRunChangedAFileInBetween) {
  NameEventRecorder recorder(host);
  GetParam().night(recorder);
  EXPECT_EQ(repeatedLooks(recorder.events), std::vector<std::string>{});
  EXPECT_FALSE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Nights, NightLooks,
    ::testing::Values(NightCase{"a first night", false, [](host::Host& h) { runNewsJuggle(h, "NEWS.CFG"); }},
                      NightCase{"a second night", true, [](host::Host& h) { runNewsJuggle(h, "NEWS.CFG"); }},
                      NightCase{"a check before the first night", false,
                                [](host::Host& h) { checkConfiguration(h, "NEWS.CFG"); }},
                      NightCase{"a check of a second night", true,
                                [](host::Host& h) { checkConfiguration(h, "NEWS.CFG"); }}),
    newsjuggle::testing::NamedByLabel());

// Each relative name's resolution asks the host for the current directory
// once.
class ResolutionCounter : public host::HostWrapper {
 public:
  using HostWrapper::HostWrapper;

  host::HostResult<host::DirectoryNames> currentDirectoryOfDrive(char drive) override {
    ++resolutions;
    return HostWrapper::currentDirectoryOfDrive(drive);
  }

  int resolutions = 0;
};

class NightNames : public testing::ScratchFilesTest, public ::testing::WithParamInterface<bool> {};

// A name resolves the same for the whole of a run, so the plan resolves
// each once and every later step opens what it resolved: the lock's look,
// the copies, the state's rewrite and the display.
TEST_P(NightNames, ResolveEachOnceAfterTheConfigurationIsRead) {
  writeRotation(scratch, GetParam());
  ResolutionCounter counter(host);
  runNewsJuggle(counter, "NEWS.CFG");
  EXPECT_EQ(scratch.read("CURRENT.SCN"), GetParam() ? "EVENTS\r\n" : "WEEKLY\r\n");
  // NEWS.CFG when it is read and again for the plan; CURRENT.SCN, the six
  // news files and the two targets once.
  EXPECT_EQ(counter.resolutions, 11);
}

INSTANTIATE_TEST_SUITE_P(Nights, NightNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ASecondNight" : "AFirstNight";
                         });

// A name the plan saw lead nowhere may lead to a file the run makes later:
// a target that is a link to the state file not made yet is still the
// state file once the lock has made it.
class NightPlanLinks : public testing::ScratchFilesTest {};

TEST_F(NightPlanLinks, ATargetLinkedToTheStateFileNotMadeYetIsRefusedOnceTheRunMakesIt) {
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  scratch.write("WEEKLY.ASC", "WEEKLY MONO\r\n");
  scratch.write("WEEKLY.ANS", "WEEKLY ANSI\r\n");
  if (!scratch.symlink("CURRENT.SCN", "BBSNEWS.ASC")) GTEST_SKIP() << "this system makes no symbolic links";
  runNewsJuggle(host, "NEWS.CFG");
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_NE(host.console().find("SORRY THERE SEEMS TO BE AN ERROR!"), std::string::npos) << host.console();
}

}  // namespace
}  // namespace newsjuggle
