// --help and --version of the built program, on a terminal, as Linux tools
// answer them: the text alone on standard output, nothing else done.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "support/binary_run.h"
#include "support/scratch_directory.h"
#include "tool_options.h"
#include "support/case_names.h"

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

// What --help shows and the manual page's options name every option the
// program takes, the manual in its roff spelling.
TEST_F(ToolAnswers, TheHelpAndTheManualNameEveryOption) {
  const std::string help = shownOnTerminal({"--help"});
  std::ifstream page(NEWSJUGGLE_MANUAL, std::ios::binary);
  const std::string manual{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
  const std::size_t start = manual.find(".SH OPTIONS");
  const std::string options = manual.substr(start, manual.find(".SH ", start + 1) - start);
  struct Spelling {
    const char* option;
    const char* roff;
  };
  for (const Spelling& s : {Spelling{"-C DIR", ".BI \\-C \""}, Spelling{"--directory=DIR", "\\-\\-directory= dir"},
                            Spelling{"--check", ".BI \\-\\-check"}, Spelling{"--help", ".B \\-\\-help"},
                            Spelling{"--version", ".B \\-\\-version"}}) {
    EXPECT_NE(help.find(s.option), std::string::npos) << s.option << " in:\n" << help;
    EXPECT_NE(options.find(s.roff), std::string::npos) << s.roff << " in the manual's options";
  }
}

struct OptionAfterNameCase {
  const char* what;
  std::vector<std::string> arguments;
};

void PrintTo(const OptionAfterNameCase& c, std::ostream* out) { *out << c.what; }

class ToolAnswersOptionAfterName : public ToolAnswers, public ::testing::WithParamInterface<OptionAfterNameCase> {};

// A name followed by an option is no run, though the whole line would make
// one name: the ways to call the program on standard error, status 2, and
// a rotation ready to run left as it is.
TEST_P(ToolAnswersOptionAfterName, ShowsTheSynopsisOnStandardErrorAndTouchesNothing) {
  const std::string config = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n";
  scratch.write("NEWS.CFG", config);
  scratch.write("WEEKLY.ASC", "mono\r\n");
  scratch.write("WEEKLY.ANS", "ansi\r\n");
  testing::ScratchDirectory elsewhere;
  testing::TerminalSessionOptions options;
  options.arguments = GetParam().arguments;
  options.environment = {"PATH=/usr/bin:/bin", "TERM=xterm"};
  options.workingDirectory = scratch.path();
  options.outputFile = elsewhere.path() / "standard-output";
  testing::TerminalSession session(testing::newsjuggleBinary(), options);
  EXPECT_EQ(session.finish(10s), std::optional<int>(2));
  EXPECT_EQ(session.shown(), optionAfterNameText()) << "on the terminal: standard error alone";
  EXPECT_EQ(elsewhere.read("standard-output"), "");
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"NEWS.CFG", "WEEKLY.ANS", "WEEKLY.ASC"})) << "no CURRENT.SCN, no target";
  EXPECT_EQ(scratch.read("NEWS.CFG"), config);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolAnswersOptionAfterName,
                         ::testing::Values(OptionAfterNameCase{"check", {"NEWS.CFG", "--check"}},
                                           OptionAfterNameCase{"help", {"news.cfg", "--help"}},
                                           OptionAfterNameCase{"version", {"NEWS.CFG", "--version"}}),
                         newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
