#include "command_interpreter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "night_plan.h"
#include "system_host.h"
#include "support/fault_injecting_host.h"
#include "testkit/raised_error.h"
#include "support/scratch_directory.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using host::FileKind;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

bool machineHasCommandCom() { return std::filesystem::exists("/COMMAND.COM") || std::filesystem::exists("/command.com"); }

// The interpreter the plan chooses, as a run's display is given it.
CommandInterpreter chosenInterpreter(host::Host& host) {
  NightPlan plan;
  planInterpreter(host, plan);
  return CommandInterpreter(host, plan.interpreter);
}

class RunCommand : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  host::Host& real = *system;
  testing::FaultInjectingHost host{real};
};

struct InterpreterCase {
  const char* what;
  std::vector<std::string> environment;
  std::optional<std::string> interpreter;  // none: the built-in stand-in
};

void PrintTo(const InterpreterCase& c, std::ostream* out) { *out << c.what; }

class RunCommandInterpreter : public RunCommand, public ::testing::WithParamInterface<InterpreterCase> {};

TEST_P(RunCommandInterpreter, RunsTheProgramThatComspecNames) {
  const InterpreterCase& c = GetParam();
  if (!c.interpreter && machineHasCommandCom()) GTEST_SKIP() << "this machine has a \\COMMAND.COM";
  host.setEnvironment(c.environment);
  scratch.write("NEWS.TXT", "NEWS\r\n");
  chosenInterpreter(host).run("type news.txt");
  if (c.interpreter) {
    ASSERT_EQ(host.programRuns().size(), 1u);
    EXPECT_EQ(host.programRuns()[0].path, *c.interpreter);
    EXPECT_EQ(host.programRuns()[0].arguments, (std::vector<std::string>{"/C", "type news.txt"}));
    EXPECT_EQ(host.console(), "");
  } else {
    EXPECT_TRUE(host.programRuns().empty());
    EXPECT_EQ(host.console(), "NEWS\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCommandInterpreter,
    ::testing::Values(
        InterpreterCase{"COMSPEC alone", {"COMSPEC=/opt/dos/COMMAND.COM"}, "/opt/dos/COMMAND.COM"},
        InterpreterCase{"the first of two", {"PATH=/bin", "COMSPEC=/first", "COMSPEC=/second"}, "/first"},
        InterpreterCase{"blanks in the value are kept", {"COMSPEC= /a b "}, " /a b "},
        InterpreterCase{"an empty value names an empty path", {"COMSPEC="}, ""},
        InterpreterCase{"no COMSPEC", {"PATH=/bin"}, std::nullopt},
        InterpreterCase{"the name in lower case is another variable", {"comspec=/x"}, std::nullopt},
        InterpreterCase{"a longer name is another variable", {"COMSPECX=/x"}, std::nullopt},
        InterpreterCase{"the name without an equals sign sets nothing", {"COMSPEC"}, std::nullopt},
        InterpreterCase{"the name must begin the string", {"XCOMSPEC=/x"}, std::nullopt}),
    newsjuggle::testing::NamedByLabel());

TEST_F(RunCommand, RefusesACommandLongerThan124CharactersBeforeRunningAnything) {
  host.setEnvironment({"COMSPEC=/opt/dos/COMMAND.COM"});
  chosenInterpreter(host).run(std::string(124, 'x'));
  EXPECT_EQ(host.programRuns().size(), 1u);
  EXPECT_EQ(testing::raisedBy([&] { chosenInterpreter(host).run(std::string(125, 'x')); }),
            ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(host.programRuns().size(), 1u);
  host.setEnvironment({});
  EXPECT_EQ(testing::raisedBy([&] { chosenInterpreter(host).run("TYPE " + std::string(120, 'x')); }),
            ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(host.console(), "");
}

struct StandInCase {
  const char* what;
  std::string command;
  std::string console;
};

void PrintTo(const StandInCase& c, std::ostream* out) { *out << c.what; }

class RunCommandStandIn : public RunCommand, public ::testing::WithParamInterface<StandInCase> {
 protected:
  void SetUp() override {
    if (machineHasCommandCom()) GTEST_SKIP() << "this machine has a \\COMMAND.COM";
    host.setEnvironment({"PATH=/bin"});
    scratch.write("NEWS.TXT", "A\r\n\tB\x1b[0m\r\nC\x1a" "after the mark\r\n");
    scratch.write("SUB/DEEP.TXT", "DEEP\r\n");
    scratch.write("BIG.TXT", std::string(100000, 'b') + "\x1a" + "c");
    scratch.write("EARLY.TXT", std::string(1000, 'e') + "\x1a" + std::string(100000, 'c'));
#ifndef _WIN32
    // Disk files under names the run treats as devices (Windows has none).
    scratch.write("aux", "DISK FILE AUX\r\n");
    scratch.write("con", "DISK FILE CON\r\n");
#endif
  }
};

TEST_P(RunCommandStandIn, TypesTheFileUpToItsEndOfFileMark) {
  if (kOnWindows && GetParam().command.find("\\DEV\\") != std::string::npos) {
    GTEST_SKIP() << "\\DEV\\NULL names the null device on POSIX hosts only";
  }
  chosenInterpreter(host).run(GetParam().command);
  EXPECT_EQ(host.console(), GetParam().console);
  EXPECT_TRUE(host.programRuns().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCommandStandIn,
    ::testing::Values(
        StandInCase{"a file's bytes up to the mark", "TYPE NEWS.TXT", "A\r\n\tB\x1b[0m\r\nC"},
        StandInCase{"the verb and name in any case", "type news.txt", "A\r\n\tB\x1b[0m\r\nC"},
        StandInCase{"a name with a directory", "TYPE SUB\\DEEP.TXT", "DEEP\r\n"},
        StandInCase{"a name through the current directory", "TYPE .\\SUB\\..\\sub\\deep.txt", "DEEP\r\n"},
        StandInCase{"a file larger than one read", "TYPE BIG.TXT", std::string(100000, 'b')},
        StandInCase{"a mark in the first read of a larger file", "TYPE EARLY.TXT", std::string(1000, 'e')},
        StandInCase{"the null device", "TYPE NUL", ""},
        StandInCase{"the null device by its host name", "TYPE \\DEV\\NULL", ""},
        StandInCase{"an absent device, not the disk file of its name", "TYPE AUX", "File not found\r\n"},
        StandInCase{"the console, whose input may never end", "TYPE con", "File not found\r\n"},
        StandInCase{"a missing file", "TYPE MISSING.TXT", "File not found\r\n"},
        StandInCase{"a directory", "TYPE SUB", "File not found\r\n"},
        StandInCase{"a name the rules refuse", "TYPE A|B", "File not found\r\n"},
        StandInCase{"a missing name", "TYPE ", "Required parameter missing\r\n"},
        StandInCase{"another command", "DIR", "Bad command or file name\r\n"},
        StandInCase{"a verb with more letters", "TYPES NEWS.TXT", "Bad command or file name\r\n"}),
    newsjuggle::testing::NamedByLabel());

// A device or a FIFO found under a disk name is not read: it could give
// bytes without end, or none ever.
TEST_F(RunCommandStandIn, ShowsNothingButAFileFoundUnderADiskName) {
  for (FileKind kind : {FileKind::OtherDevice, FileKind::NotAFile, FileKind::Terminal, FileKind::Directory}) {
    host.identifyAs({testing::HostCall::Identify, "NEWS.TXT"}, kind);
    chosenInterpreter(host).run("TYPE NEWS.TXT");
  }
  EXPECT_EQ(host.console(), "File not found\r\nFile not found\r\nFile not found\r\nFile not found\r\n");
  EXPECT_EQ(host.callCount(testing::HostCall::Read), 0);
}

// The system copies into memory that starts on a page fastest.
TEST_F(RunCommandStandIn, ReadsIntoMemoryThatStartsOnAPage) {
  constexpr std::uintptr_t kPage = 4096;
  CommandInterpreter interpreter = chosenInterpreter(host);
  interpreter.run("TYPE BIG.TXT");
  interpreter.run("TYPE NEWS.TXT");
  ASSERT_EQ(host.transferAddresses().size(), 2u);
  for (std::uintptr_t address : host.transferAddresses()) EXPECT_EQ(address % kPage, 0u);
}

TEST_F(RunCommandStandIn, WithoutACurrentDirectoryShowsOnlyNamesThatNeedNone) {
  if (kOnWindows) GTEST_SKIP() << "\\dev\\null, the name that needs no directory, names the null device on POSIX hosts only";
  host.failFrom({testing::HostCall::CurrentDirectory}, host::Condition::NoSuchFile);
  chosenInterpreter(host).run("TYPE NEWS.TXT");
  chosenInterpreter(host).run("TYPE \\dev\\null");
  EXPECT_EQ(host.console(), "File not found\r\n");
  EXPECT_EQ(host.callCount(testing::HostCall::OpenFile), 1) << "only the null device is opened";
}

TEST_F(RunCommandStandIn, SaysSoWhenTheCurrentDirectorysPathIsLongerThanTheSystemGives) {
  host.failFrom({testing::HostCall::CurrentDirectory}, host::Condition::NameTooLong);
  chosenInterpreter(host).run("TYPE NEWS.TXT");
  EXPECT_EQ(host.console(), "File name too long\r\n");
}

}  // namespace
}  // namespace newsjuggle
