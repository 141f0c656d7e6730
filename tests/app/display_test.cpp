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
  displayCurrentFiles(host, files, config);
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
  displayCurrentFiles(host, files, config);
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(host.console(),
            monoHeading("BBSNEWS.ASC") + "PENDING\r\n" + ansiHeading("BBSNEWS.ASC") + "PENDING\r\n" + kRule);
}

TEST_F(Display, EmptyTargetNamesGiveBareTypeCommands) {
  displayCurrentFiles(host, files, RotationConfig{});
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
  EXPECT_EQ(testing::raisedBy([&] { displayCurrentFiles(host, files, config); }), GetParam().failure);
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
  EXPECT_EQ(testing::raisedBy([&] { displayCurrentFiles(host, files, config); }), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(host.programRuns().size(), 1u);
  EXPECT_EQ(host.console(), monoHeading("BBSNEWS.ASC"));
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
