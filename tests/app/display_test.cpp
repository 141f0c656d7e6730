#include "display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos_string.h"
#include "support/fault_injecting_host.h"
#include "testkit/raised_error.h"
#include "support/expected_console.h"
#include "support/scratch_directory.h"
#include "support/scratch_files_test.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

const std::string kComspec = "/usr/local/bin/interpreter";
using namespace testing::expected;

class Display : public testing::ScratchFilesTest {
 protected:
  RotationConfig config;
  // The night's plan, which chooses the interpreter once it is shown.
  NightPlan plan;

  void SetUp() override {
    host.setEnvironment({"PATH=/bin", "COMSPEC=" + kComspec});
    config.currentMonoFile = "BBSNEWS.ASC";
    config.currentAnsiFile = "C:\\BBS\\bbsnews.ans";
  }

  std::vector<std::string> commandsRun() const {
    std::vector<std::string> commands;
    for (const auto& run : host.programRuns()) {
      EXPECT_EQ(run.path, kComspec);
      EXPECT_EQ(run.arguments.size(), 2u);
      EXPECT_EQ(run.arguments.at(0), "/C");
      commands.push_back(run.arguments.at(1));
    }
    return commands;
  }
};

TEST_F(Display, ShowsBothTargetsUnderTheirHeadingsAndDrawsTheRule) {
  displayCurrentFiles(host, files, config, plan);
  EXPECT_EQ(host.console(),
            monoHeading("BBSNEWS.ASC") + ansiHeading("C:\\BBS\\bbsnews.ans") + kRule);
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE BBSNEWS.ASC", "TYPE C:\\BBS\\bbsnews.ans"}));
}

// The built-in TYPE reads the target itself: closed only after the showing,
// the target would still show its old content, its new lines still buffered.
TEST_F(Display, ClosesEveryFileBeforeShowingTheTargets) {
  if (std::filesystem::exists("/COMMAND.COM") || std::filesystem::exists("/command.com")) {
    GTEST_SKIP() << "this machine has a \\COMMAND.COM";
  }
  host.setEnvironment({"PATH=/bin"});
  config.currentAnsiFile = config.currentMonoFile;
  scratch.write("BBSNEWS.ASC", "OLD\r\n");
  files.open("BBSNEWS.ASC", 2, OpenMode::Output);
  files.writeLine(2, "PENDING");
  displayCurrentFiles(host, files, config, plan);
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(host.console(),
            monoHeading("BBSNEWS.ASC") + "PENDING\r\n" + ansiHeading("BBSNEWS.ASC") + "PENDING\r\n" + kRule);
}

TEST_F(Display, EmptyTargetNamesGiveBareTypeCommands) {
  displayCurrentFiles(host, files, RotationConfig{}, plan);
  EXPECT_EQ(host.console(),
            monoHeading("") + ansiHeading("") + kRule);
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE ", "TYPE "}));
}

struct LengthCase {
  std::size_t nameLength;
  std::optional<ErrorNumber> failure;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << "a name of " << c.nameLength << " characters"; }

class DisplayCommandLength : public Display, public ::testing::WithParamInterface<LengthCase> {};

// "TYPE " and the name: 124 characters still run, 125 are refused before
// anything runs.
TEST_P(DisplayCommandLength, LimitsTheCommandTo124Characters) {
  config.currentMonoFile = std::string(GetParam().nameLength, 'M');
  EXPECT_EQ(testing::raisedBy([&] { displayCurrentFiles(host, files, config, plan); }), GetParam().failure);
  if (GetParam().failure) {
    EXPECT_TRUE(host.programRuns().empty());
    EXPECT_EQ(host.console(), "\r\n\r\nDISPLAYING THE CURRENT MONO FILE " + config.currentMonoFile + "\r\n");
  } else {
    ASSERT_EQ(host.programRuns().size(), 2u);
    EXPECT_EQ(host.programRuns()[0].arguments.at(1).size(), 124u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayCommandLength,
                         ::testing::Values(LengthCase{119, std::nullopt},
                                           LengthCase{120, ErrorNumber::IllegalFunctionCall}),
                         [](const auto& info) { return std::to_string(info.param.nameLength); });

// Which number each reason raises is in the host error tests.
TEST_F(Display, AnInterpreterThatCannotStartFailsTheDisplayAtItsFirstCommand) {
  host.setProgramStartError(host::Condition::NoSuchFile);
  EXPECT_EQ(testing::raisedBy([&] { displayCurrentFiles(host, files, config, plan); }), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(host.programRuns().size(), 1u);
  EXPECT_EQ(host.console(), monoHeading("BBSNEWS.ASC"));
}

struct DeviceTargetCase {
  const char* what;
  std::string target;
  std::optional<host::FileKind> found;  // what a look finds under the name
  bool handedOver;
};

void PrintTo(const DeviceTargetCase& c, std::ostream* out) { *out << c.what; }

class DisplayDeviceTarget : public Display, public ::testing::WithParamInterface<DeviceTargetCase> {};

// The interpreter's TYPE of a serial port or the console would wait for
// input with the directory's lock held, every night anew: only NUL, files,
// and names the interpreter complains of reach it.
TEST_P(DisplayDeviceTarget, HandsTheInterpreterNoDeviceButNul) {
  const DeviceTargetCase& c = GetParam();
  config.currentAnsiFile = c.target;
  scratch.write("BBSNEWS.ASC", "MONO\r\n");
  if (c.found) {
    scratch.write(c.target, "");
    host.lookAs(c.target, *c.found);
  }
  displayCurrentFiles(host, files, config, plan);
  std::vector<std::string> expected{"TYPE BBSNEWS.ASC"};
  if (c.handedOver) expected.push_back("TYPE " + c.target);
  EXPECT_EQ(commandsRun(), expected);
  EXPECT_EQ(host.console(),
            monoHeading("BBSNEWS.ASC") + ansiHeading(c.target) + (c.handedOver ? "" : "File not found\r\n") + kRule);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDeviceTarget,
    ::testing::Values(DeviceTargetCase{"a serial port's reserved name", "AUX.ANS", std::nullopt, false},
                      DeviceTargetCase{"another reserved name", "com1", std::nullopt, false},
                      DeviceTargetCase{"the console", "CON", std::nullopt, false},
                      DeviceTargetCase{"a device under a disk name", "MODEM.ANS", host::FileKind::OtherDevice, false},
                      DeviceTargetCase{"the terminal under a disk name", "TTY.ANS", host::FileKind::Terminal, false},
                      DeviceTargetCase{"a FIFO", "PIPE.ANS", host::FileKind::NotAFile, false},
                      DeviceTargetCase{"the null device", "NUL", std::nullopt, true},
                      DeviceTargetCase{"a file", "NEWS.ANS", host::FileKind::RegularFile, true},
                      DeviceTargetCase{"a missing file", "MISSING.ANS", std::nullopt, true},
                      DeviceTargetCase{"a name the rules refuse", "A|B.ANS", std::nullopt, true}),
    newsjuggle::testing::NamedByLabel());

// A run acts on what it looked at before its copies, not on a new look.
TEST_F(Display, TakesEachTargetAsThePlanLookedAtIt) {
  scratch.write("BBSNEWS.ASC", "MONO\r\n");
  scratch.write("MODEM.ANS", "");
  config.currentAnsiFile = "MODEM.ANS";
  host.lookAs("MODEM.ANS", host::FileKind::OtherDevice);
  plan.ansiTarget = sightName(host, "MODEM.ANS");
  host.lookAs("MODEM.ANS", host::FileKind::RegularFile);
  displayCurrentFiles(host, files, config, plan);
  EXPECT_EQ(commandsRun(), (std::vector<std::string>{"TYPE BBSNEWS.ASC"}));
}

struct AdviceCase {
  const char* what;
  std::string entry;
  std::string thirdLine;
};

void PrintTo(const AdviceCase& c, std::ostream* out) { *out << c.what; }

class ReportError : public Display, public ::testing::WithParamInterface<AdviceCase> {};

TEST_P(ReportError, PrintsTheFourAdviceLinesNamingTheEntry) {
  reportError(host, GetParam().entry);
  EXPECT_EQ(host.console(),
            " SORRY THERE SEEMS TO BE AN ERROR!\r\n"
            " PLEASE CHECK CONFIGURATION\r\n" +
                GetParam().thirdLine +
                "\r\n"
                " DOES EXIST, IN THIS SUBDIRECTORY..\r\n");
  EXPECT_TRUE(host.programRuns().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportError,
    ::testing::Values(AdviceCase{"no entry yet", "", " AND MAKE SURE THE [] FILE"},
                      AdviceCase{"an entry as written", " weekly ", " AND MAKE SURE THE [ weekly ] FILE"}),
    newsjuggle::testing::NamedByLabel());

TEST_F(Display, AnEntryTooLongToNameInTheAdviceFailsTheReport) {
  std::string entry(kMaxStringLength - 5, 'E');
  EXPECT_EQ(testing::raisedBy([&] { reportError(host, entry); }), ErrorNumber::IllegalFunctionCall);
}

}  // namespace
}  // namespace newsjuggle
