// --help and --version of the built program, on a terminal, as Linux tools
// answer them: the text alone on standard output, nothing else done.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "support/binary_run.h"
#include "support/scratch_directory.h"
#include "tool_options.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ToolAnswers : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;

  // What a terminal shows for the whole run; the run must end with status 0.
  std::string shownOnTerminal(std::vector<std::string> arguments) {
    testing::TerminalSessionOptions options;
    options.arguments = std::move(arguments);
    options.environment = {"PATH=/usr/bin:/bin", "TERM=xterm"};
    options.workingDirectory = scratch.path();
    testing::TerminalSession session(testing::newsjuggleBinary(), options);
    EXPECT_EQ(session.finish(10s), std::optional<int>(0));
    return session.shown();
  }

  bool scratchIsEmpty() const { return fs::is_empty(scratch.path()); }
};

TEST_F(ToolAnswers, HelpShowsOnlyTheUsageAndTouchesNoFile) {
  EXPECT_EQ(shownOnTerminal({"--help"}), usageText()) << "no screen clear, no appeal";
  EXPECT_TRUE(scratchIsEmpty()) << "no CURRENT.SCN, no file named after the option";
}

TEST_F(ToolAnswers, VersionShowsTheProjectVersionAndTouchesNoFile) {
  EXPECT_EQ(shownOnTerminal({"--version"}), "newsjuggle " NEWSJUGGLE_PROJECT_VERSION "\n");
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(ToolAnswers, AnswersGoToStandardOutput) {
  testing::BinaryRunOptions options;
  options.arguments = {"--version"};
  options.workingDirectory = scratch.path();
  testing::BinaryRun run = testing::runBinary(testing::newsjuggleBinary(), options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "newsjuggle " NEWSJUGGLE_PROJECT_VERSION "\n");
}

// An option with anything after it is a command tail like any other: the
// run asks for its contribution and looks for a configuration by that name.
TEST_F(ToolAnswers, AnOptionWithMoreAfterItIsARun) {
  const std::string shown = shownOnTerminal({"--help", "NEWS.CFG"});
  EXPECT_NE(shown.find("IF YOU'D LIKE TO CONTRIBUTE"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SORRY THERE SEEMS TO BE AN ERROR!"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Usage:"), std::string::npos) << shown;
}

}  // namespace
}  // namespace newsjuggle
