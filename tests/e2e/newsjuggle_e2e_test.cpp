// The built program, run in scratch directories; its whole console output
// is compared byte for byte.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_session.h"
#include "support/binary_run.h"
#include "support/emulator_limits.h"
#include "support/expected_console.h"
#include "support/scratch_directory.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing::expected;

const std::string kClearScreen = "\x1b[H\x1b[2J";
const std::string kHitAnyKey = "Hit any key to return to system";

// What the recording interpreter prints for one command.
std::string recorded(const std::string& command) { return "[/C][" + command + "] marker present\r\n"; }

const std::string kConfig = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n";
const std::string kWeeklyMono = "WEEKLY NEWS\r\n\tTabbed line\r\n";
const std::string kWeeklyAnsi = "\x1b[1;33m\xdb\xdb WEEKLY \xb0\xb1\xb2\x1b[0m\r\n";
const std::string kEventsMono = "EVENTS\r\n";
const std::string kEventsAnsi = "\x1b[32mEVENTS\x1b[0m\r\n";
const std::string kOldMono = "OLD MONO\r\n";
const std::string kOldAnsi = "OLD ANSI\r\n";

bool machineHasCommandCom() { return fs::exists("/COMMAND.COM") || fs::exists("/command.com"); }

class NewsJuggle : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;
  // Without COMSPEC, the built-in stand-in shows the files.
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};

  void SetUp() override {
    scratch.write("NEWS.CFG", kConfig);
    scratch.write("WEEKLY.ASC", kWeeklyMono);
    scratch.write("WEEKLY.ANS", kWeeklyAnsi);
    scratch.write("EVENTS.ASC", kEventsMono);
    scratch.write("EVENTS.ANS", kEventsAnsi);
    scratch.write("BBSNEWS.ASC", kOldMono);
    scratch.write("BBSNEWS.ANS", kOldAnsi);
  }

  void needTheStandIn() {
    if (machineHasCommandCom()) GTEST_SKIP() << "this machine has a \\COMMAND.COM, which would stand in for TYPE";
  }

  // A small interpreter that prints its arguments and a marker from the
  // environment it was given.
  void useRecordingInterpreter() {
    scratch.write("record.sh", "#!/bin/sh\nprintf '[%s]' \"$@\"\nprintf ' marker %s\\r\\n' \"$NEWSJUGGLE_MARK\"\n");
    fs::permissions(scratch.path() / "record.sh", fs::perms::owner_all);
    environment.push_back("COMSPEC=" + (scratch.path() / "record.sh").string());
    environment.push_back("NEWSJUGGLE_MARK=present");
  }

  testing::BinaryRun run(std::vector<std::string> arguments) {
    testing::BinaryRun result = testing::runBinary(
        testing::newsjuggleBinary(), {std::move(arguments), environment, scratch.path(), std::chrono::milliseconds(10000)});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    return result;
  }
};

TEST_F(NewsJuggle, ANormalRunGoesThroughTheInterpreterThatComspecNames) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  useRecordingInterpreter();
  const auto configTime = fs::last_write_time(scratch.path() / "NEWS.CFG");
  const auto sourceTime = fs::last_write_time(scratch.path() / "WEEKLY.ANS");
  EXPECT_EQ(run({"NEWS.CFG"}).output, kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + recorded("TYPE BBSNEWS.ASC") +
                                          ansiHeading("BBSNEWS.ANS") + recorded("TYPE BBSNEWS.ANS") + kRule);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kWeeklyMono);
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), kWeeklyAnsi);
  EXPECT_EQ(scratch.read("NEWS.CFG"), kConfig);
  EXPECT_EQ(scratch.read("WEEKLY.ANS"), kWeeklyAnsi);
  EXPECT_EQ(fs::last_write_time(scratch.path() / "NEWS.CFG"), configTime) << "the configuration is never written";
  EXPECT_EQ(fs::last_write_time(scratch.path() / "WEEKLY.ANS"), sourceTime) << "a source is never written";
}

// The parameter is upper-cased before it names a file: with both spellings
// present, the upper-case one is read.
TEST_F(NewsJuggle, ALowerCaseParameterNamesTheFileInUpperCase) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  useRecordingInterpreter();
  scratch.write("news.cfg", "lower.ans\r\nlower.asc\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  EXPECT_EQ(run({" ", "news.cfg"}).output, kAppeal + kBanner + monoHeading("BBSNEWS.ASC") +
                                               recorded("TYPE BBSNEWS.ASC") + ansiHeading("BBSNEWS.ANS") +
                                               recorded("TYPE BBSNEWS.ANS") + kRule);
  EXPECT_FALSE(scratch.exists("lower.asc"));
}

TEST_F(NewsJuggle, TheStandInShowsTheTargetsBytes) {
  needTheStandIn();
  EXPECT_EQ(run({"NEWS.CFG"}).output,
            kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + kWeeklyMono + ansiHeading("BBSNEWS.ANS") + kWeeklyAnsi + kRule);
}

TEST_F(NewsJuggle, AFailureBeforeTheConfigurationIsReadShowsEmptyNames) {
  needTheStandIn();
  const std::string complaint = "Required parameter missing\r\n";
  EXPECT_EQ(run({"MISSING.CFG"}).output, kAppeal + kBanner + advice("") + monoHeading("") + complaint +
                                             ansiHeading("") + complaint + kRule);
  EXPECT_FALSE(scratch.exists("CURRENT.SCN"));
}

TEST_F(NewsJuggle, AMissingSourceShowsTheTargetsAsTheyWere) {
  needTheStandIn();
  fs::remove(scratch.path() / "WEEKLY.ASC");
  EXPECT_EQ(run({"NEWS.CFG"}).output, kAppeal + kBanner + advice("WEEKLY") + monoHeading("BBSNEWS.ASC") + kOldMono +
                                          ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "WEEKLY\r\n") << "the rotation moves on all the same";
}

TEST_F(NewsJuggle, AnInterpreterThatCannotStartEndsInTheFatalReport) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  environment.push_back("COMSPEC=" + (scratch.path() / "NO-SUCH-INTERPRETER").string());
  EXPECT_EQ(run({"NEWS.CFG"}).output, kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + advice("WEEKLY") +
                                          monoHeading("BBSNEWS.ASC") +
                                          "\r\nIllegal function call in displayCurrentFiles\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kWeeklyMono);
}

// The program's exit status as the shipped service sets it up: a night that
// ended in the advice fails, the next, whole, night does not.
TEST_F(NewsJuggle, AskedForAFailedRunsOwnStatusTheProgramExitsWithIt) {
  environment.push_back("NEWSJUGGLE_FAILURE_STATUS=1");
  fs::remove(scratch.path() / "WEEKLY.ASC");
  const testing::BinaryRunOptions options{{"NEWS.CFG"}, environment, scratch.path(), std::chrono::milliseconds(10000)};
  testing::BinaryRun failed = testing::runBinary(testing::newsjuggleBinary(), options);
  EXPECT_EQ(failed.exitStatus, 1) << failed.output;
  EXPECT_NE(failed.output.find(advice("WEEKLY")), std::string::npos) << failed.output;
  testing::BinaryRun whole = testing::runBinary(testing::newsjuggleBinary(), options);
  EXPECT_EQ(whole.exitStatus, 0) << whole.output;
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kEventsMono);
}

// "TYPE " and a mono target name reaching BBSNEWS.ASC through current
// directory components, so that only the command's length differs.
std::string monoTargetOfLength(std::size_t length) {
  std::string name = "BBSNEWS.ASC";
  while (name.size() < length) name = ".\\" + name;
  return name.size() == length ? name : "";
}

TEST_F(NewsJuggle, ACommandOf124CharactersStillRuns) {
  needTheStandIn();
  const std::string mono = monoTargetOfLength(119);
  ASSERT_EQ(mono.size(), 119u);
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + mono + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  EXPECT_EQ(run({"NEWS.CFG"}).output,
            kAppeal + kBanner + monoHeading(mono) + kWeeklyMono + ansiHeading("BBSNEWS.ANS") + kWeeklyAnsi + kRule);
}

TEST_F(NewsJuggle, ATargetNameMakingTheCommandTooLongEndsInTheFatalReport) {
  const std::string mono = monoTargetOfLength(121);
  ASSERT_EQ(mono.size(), 121u);
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + mono + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  EXPECT_EQ(run({"NEWS.CFG"}).output, kAppeal + kBanner + monoHeading(mono) + advice("WEEKLY") + monoHeading(mono) +
                                          "\r\nIllegal function call in displayCurrentFiles\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kWeeklyMono) << "the copy was done before the display";
}

TEST_F(NewsJuggle, TheStateAdvancesAcrossRuns) {
  useRecordingInterpreter();
  const std::vector<std::pair<std::string, std::string>> runs{
      {"WEEKLY", kWeeklyAnsi}, {"EVENTS", kEventsAnsi}, {"WEEKLY", kWeeklyAnsi}};
  for (const auto& [entry, ansi] : runs) {
    run({"NEWS.CFG"});
    EXPECT_EQ(scratch.read("CURRENT.SCN"), entry + "\r\n");
    EXPECT_EQ(scratch.read("BBSNEWS.ANS"), ansi);
  }
}

// --- On a terminal.

class NewsJuggleOnATerminal : public NewsJuggle {
 protected:
  testing::TerminalSessionOptions options(std::vector<std::string> arguments) const {
    testing::TerminalSessionOptions session;
    session.arguments = std::move(arguments);
    session.environment = environment;
    session.workingDirectory = scratch.path();
    return session;
  }

  void cannotStartTheInterpreter() {
    environment.push_back("COMSPEC=" + (scratch.path() / "NO-SUCH-INTERPRETER").string());
  }
};

const std::string kFatalLine = "\r\nIllegal function call in displayCurrentFiles\r\n";

TEST_F(NewsJuggleOnATerminal, TheFatalReportWaitsForOneKeyThatIsNotEchoed) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  cannotStartTheInterpreter();
  testing::TerminalSession session(testing::newsjuggleBinary(), options({"NEWS.CFG"}));
  ASSERT_TRUE(session.readUntil(kBanner, 10s)) << session.shown();
  session.type("q");  // typed ahead: must not end the wait
  ASSERT_TRUE(session.readUntil(kHitAnyKey, 10s)) << session.shown();
  ASSERT_TRUE(session.waitForSingleKeyMode(10s)) << "a key typed ahead was taken as the key press";
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(session.hasEnded()) << "a key typed ahead was taken as the key press";
  session.type("k");
  EXPECT_EQ(session.finish(10s), 0);
  EXPECT_EQ(session.shown().rfind(kClearScreen, 0), 0u) << "the screen is cleared first";
  // The terminal echoes the key typed ahead while the program still has echo
  // on, which may be after the prompt; the key pressed is not echoed.
  std::string shown = session.shown();
  std::erase(shown, 'q');
  const std::string ending = kFatalLine + "\r\n" + kHitAnyKey + "\r\n";
  ASSERT_GE(shown.size(), ending.size());
  EXPECT_EQ(shown.substr(shown.size() - ending.size()), ending) << "the key is not echoed";
  EXPECT_TRUE(session.echoIsOn()) << "the terminal's settings are put back";
}

TEST_F(NewsJuggleOnATerminal, WithInputRedirectedTheFatalReportDoesNotWait) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  cannotStartTheInterpreter();
  testing::TerminalSessionOptions redirected = options({"NEWS.CFG"});
  redirected.inputFromNull = true;
  testing::TerminalSession session(testing::newsjuggleBinary(), redirected);
  EXPECT_EQ(session.finish(10s), 0);
  EXPECT_EQ(session.shown(), kClearScreen + kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + advice("WEEKLY") +
                                 monoHeading("BBSNEWS.ASC") + kFatalLine);
}

// Redirected output holds the console text only; the screen, reached through
// the controlling terminal, is still cleared. Without a terminal on standard
// output the fatal report does not wait either.
TEST_F(NewsJuggleOnATerminal, RedirectedOutputGetsNoScreenClear) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  cannotStartTheInterpreter();
  testing::TerminalSessionOptions redirected = options({"NEWS.CFG"});
  redirected.outputFile = scratch.path() / "console.out";
  testing::TerminalSession session(testing::newsjuggleBinary(), redirected);
  EXPECT_EQ(session.finish(10s), 0);
  EXPECT_EQ(session.shown(), kClearScreen);
  EXPECT_EQ(scratch.read("console.out"), kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + advice("WEEKLY") +
                                             monoHeading("BBSNEWS.ASC") + kFatalLine);
}

// A check from a terminal reports a news file or CURRENT.SCN that reaches
// the terminal through a link, and never waits for the keyboard.
TEST_F(NewsJuggleOnATerminal, TheCheckNeverReadsTheTerminalThroughALink) {
  for (const char* name : {"WEEKLY.ANS", "CURRENT.SCN"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(scratch.path() / name);
    std::filesystem::create_symlink("/dev/tty", scratch.path() / name);
    testing::TerminalSession session(testing::newsjuggleBinary(), options({"--check", "NEWS.CFG"}));
    EXPECT_EQ(session.finish(10s), 1) << "the check waited for the keyboard: " << session.shown();
    EXPECT_NE(session.shown().find("reaches the terminal through a link"), std::string::npos) << session.shown();
  }
}

// --- Names that are not plain files, and a start directory that is gone.
// Each run must end on its own; the time-out only marks a hang.

const std::string kFileNotFound = "File not found\r\n";

struct FifoCase {
  const char* what;
  const char* fifo;
  std::string console;
};

void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.what; }

class NewsJuggleWithAFifo : public NewsJuggle, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(NewsJuggleWithAFifo, RefusesItAsNotAFileWithoutWaiting) {
  needTheStandIn();
  const FifoCase& c = GetParam();
  fs::remove(scratch.path() / c.fifo);
  ASSERT_EQ(::mkfifo((scratch.path() / c.fifo).c_str(), 0600), 0);
  EXPECT_EQ(run({"NEWS.CFG"}).output, c.console);
  EXPECT_TRUE(fs::is_fifo(scratch.path() / c.fifo));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewsJuggleWithAFifo,
    ::testing::Values(
        FifoCase{"the configuration", "NEWS.CFG",
                 kAppeal + kBanner + advice("") + monoHeading("") + "Required parameter missing\r\n" +
                     ansiHeading("") + "Required parameter missing\r\n" + kRule},
        FifoCase{"the state file", "CURRENT.SCN",
                 kAppeal + kBanner + advice("") + monoHeading("BBSNEWS.ASC") + kOldMono + ansiHeading("BBSNEWS.ANS") +
                     kOldAnsi + kRule},
        FifoCase{"a source", "WEEKLY.ASC",
                 kAppeal + kBanner + advice("WEEKLY") + monoHeading("BBSNEWS.ASC") + kOldMono +
                     ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule},
        FifoCase{"a target", "BBSNEWS.ASC",
                 kAppeal + kBanner + advice("WEEKLY") + monoHeading("BBSNEWS.ASC") + kFileNotFound +
                     ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule}),
    newsjuggle::testing::NamedByLabel());

struct DeviceCase {
  const char* what;
  std::string config;
  std::string console;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.what; }

class NewsJuggleWithAHostDevice : public NewsJuggle, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(NewsJuggleWithAHostDevice, TakesOnlyTheNullDeviceAndEndsOnItsOwn) {
  needTheStandIn();
  scratch.write("NEWS.CFG", GetParam().config);
  EXPECT_EQ(run({"NEWS.CFG"}).output, GetParam().console);
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kOldMono);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, NewsJuggleWithAHostDevice,
    ::testing::Values(
        DeviceCase{"a source of endless random bytes", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n\r\n\r\n\\DEV\\URANDOM\r\n",
                   kAppeal + kBanner + advice("\\DEV\\URANDOM") + monoHeading("BBSNEWS.ASC") + kOldMono +
                       ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule},
        DeviceCase{"a target of endless 00h bytes", "BBSNEWS.ANS\r\n/dev/zero\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n",
                   kAppeal + kBanner + advice("WEEKLY") + monoHeading("/dev/zero") + kFileNotFound +
                       ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule},
        DeviceCase{"the null device by its host name", "BBSNEWS.ANS\r\n\\DEV\\NULL\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n",
                   kAppeal + kBanner + monoHeading("\\DEV\\NULL") + ansiHeading("BBSNEWS.ANS") + kWeeklyAnsi +
                       kRule}),
    newsjuggle::testing::NamedByLabel());

struct DeviceStateCase {
  const char* what;
  unsigned major;
  unsigned minor;
};

void PrintTo(const DeviceStateCase& c, std::ostream* out) { *out << c.what; }

class NewsJuggleWithADeviceAsState : public NewsJuggle, public ::testing::WithParamInterface<DeviceStateCase> {};

// The state file is a node of the device itself, so that an open of it shows
// as an open of this one node, whatever else the machine opens meanwhile.
// Neither the check nor the run opens it: opening some devices does
// something (a pseudo-terminal master makes a new terminal, a tape rewinds).
TEST_P(NewsJuggleWithADeviceAsState, IsRefusedWithoutBeingOpened) {
  needTheStandIn();
  const fs::path node = scratch.path() / "CURRENT.SCN";
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(GetParam().major, GetParam().minor)) != 0) {
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  }
  int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);
  testing::BinaryRun check = testing::runBinary(
      testing::newsjuggleBinary(), {{"--check", "NEWS.CFG"}, environment, scratch.path(), std::chrono::milliseconds(10000)});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.output.find("CURRENT.SCN: error: "), std::string::npos) << check.output;
  EXPECT_EQ(run({"NEWS.CFG"}).output, kAppeal + kBanner + advice("") + monoHeading("BBSNEWS.ASC") + kOldMono +
                                          ansiHeading("BBSNEWS.ANS") + kOldAnsi + kRule);
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the state file was opened";
  ::close(watch);
}

INSTANTIATE_TEST_SUITE_P(Devices, NewsJuggleWithADeviceAsState,
                         ::testing::Values(DeviceStateCase{"the null device", 1, 3},
                                           DeviceStateCase{"a device of endless 00h bytes", 1, 5}),
                         newsjuggle::testing::NamedByLabel());

// The run starts in a directory that is deleted before it looks: its
// configuration, named with its full path, is still read, but every name
// that needs the current directory is refused; nothing lands in the root.
TEST_F(NewsJuggle, AStartDirectoryThatIsGoneIsNotTakenForTheRoot) {
  needTheStandIn();
  for (const char* name : {"/CURRENT.SCN", "/BBSNEWS.ASC", "/BBSNEWS.ANS"}) {
    if (fs::exists(name)) GTEST_SKIP() << name << " exists on this machine";
  }
  std::string news = "/tmp/njXXXXXX";  // a path that fits the naming rules
  ASSERT_NE(::mkdtemp(news.data()), nullptr);
  for (const char* name : {"NEWS.CFG", "WEEKLY.ASC", "WEEKLY.ANS"}) fs::copy_file(scratch.path() / name, fs::path(news) / name);
  fs::create_directory(scratch.path() / "GONE");

  std::vector<std::string> shell{"-c", "cd GONE && rmdir ../GONE && exec \"$@\"", "sh"};
  std::vector<std::string> newsjuggle = testing::commandLine(testing::newsjuggleBinary(), {news + "/NEWS.CFG"});
  shell.insert(shell.end(), newsjuggle.begin(), newsjuggle.end());
  testing::BinaryRun result =
      testing::runBinary("/bin/sh", {shell, environment, scratch.path(), std::chrono::milliseconds(10000)});
  std::error_code ignored;
  fs::remove_all(news, ignored);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kAppeal + kBanner + advice("") + monoHeading("BBSNEWS.ASC") + kFileNotFound +
                               ansiHeading("BBSNEWS.ANS") + kFileNotFound + kRule);
  for (const char* name : {"/CURRENT.SCN", "/BBSNEWS.ASC", "/BBSNEWS.ANS"}) EXPECT_FALSE(fs::exists(name)) << name;
}

// The controlling terminal by its host name is the console: the copy writes
// the news to it at once. Another terminal is a device like any other. The
// display hands the interpreter neither, as its TYPE would wait for the
// keyboard.
TEST_F(NewsJuggleOnATerminal, TheControllingTerminalByItsHostNameIsTheConsole) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  useRecordingInterpreter();
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\n\\DEV\\TTY\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  testing::TerminalSession session(testing::newsjuggleBinary(), options({"NEWS.CFG"}));
  EXPECT_EQ(session.finish(10s), 0);
  EXPECT_EQ(session.shown(), kClearScreen + kAppeal + kBanner + kWeeklyMono + monoHeading("\\DEV\\TTY") +
                                 kFileNotFound + ansiHeading("BBSNEWS.ANS") +
                                 recorded("TYPE BBSNEWS.ANS") + kRule);
}

TEST_F(NewsJuggle, ATerminalThatIsNotTheRunsOwnIsAnUnavailableDevice) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  useRecordingInterpreter();
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string other = ::ptsname(master);
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + other + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
  std::string output = run({"NEWS.CFG"}).output;
  char received[64];
  ssize_t got = ::read(master, received, sizeof received);
  ::close(master);
  EXPECT_EQ(output, kAppeal + kBanner + advice("WEEKLY") + monoHeading(other) + kFileNotFound +
                        ansiHeading("BBSNEWS.ANS") + recorded("TYPE BBSNEWS.ANS") + kRule);
  EXPECT_LT(got, 1) << "nothing was written to the other terminal";
}

}  // namespace
}  // namespace newsjuggle
