#include "tool_options.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace newsjuggle {
namespace {

struct CommandLineCase {
  const char* what;
  std::vector<const char*> arguments;
  ToolRequest request;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.what; }

class ToolRequestOf : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ToolRequestOf, IsWhatTheCommandLineSpellsExactly) {
  std::vector<std::string> arguments(GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(toolRequestOf(arguments), GetParam().request);
}

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ToolRequestOf,
    ::testing::Values(CommandLineCase{"help", {"--help"}, ToolRequest::Help},
                      CommandLineCase{"version", {"--version"}, ToolRequest::Version},
                      CommandLineCase{"no argument", {}, ToolRequest::Run},
                      CommandLineCase{"configuration file", {"NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"help upper case", {"--HELP"}, ToolRequest::Run},
                      CommandLineCase{"help with leading blank", {" --help"}, ToolRequest::Run},
                      CommandLineCase{"help with trailing blank", {"--help "}, ToolRequest::Run},
                      CommandLineCase{"help then empty argument", {"--help", ""}, ToolRequest::Run},
                      CommandLineCase{"help then version", {"--help", "--version"}, ToolRequest::OptionAfterName},
                      CommandLineCase{"version then file", {"--version", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"short help", {"-h"}, ToolRequest::Run},
                      CommandLineCase{"abbreviated version", {"--vers"}, ToolRequest::Run},
                      CommandLineCase{"check", {"--check", "NEWS.CFG"}, ToolRequest::Check},
                      CommandLineCase{"check without a name", {"--check"}, ToolRequest::CheckUsage},
                      CommandLineCase{"check with two names", {"--check", "A.CFG", "B.CFG"},
                                      ToolRequest::CheckUsage},
                      CommandLineCase{"check upper case", {"--CHECK", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"file then check", {"NEWS.CFG", "--check"}, ToolRequest::OptionAfterName},
                      CommandLineCase{"file then help", {"news.cfg", "--help"}, ToolRequest::OptionAfterName},
                      CommandLineCase{"file then version", {"NEWS.CFG", "--version"}, ToolRequest::OptionAfterName},
                      CommandLineCase{"option after two words", {"MY", "NEWS.CFG", "--help"},
                                      ToolRequest::OptionAfterName},
                      CommandLineCase{"file then check upper case", {"NEWS.CFG", "--CHECK"}, ToolRequest::Run},
                      CommandLineCase{"file then check and name", {"NEWS.CFG", "--check", "NEWS.CFG"},
                                      ToolRequest::OptionAfterName},
                      CommandLineCase{"slash question mark", {"/?"}, kOnWindows ? ToolRequest::Help : ToolRequest::Run},
                      CommandLineCase{"file then slash question mark", {"NEWS.CFG", "/?"},
                                      kOnWindows ? ToolRequest::OptionAfterName : ToolRequest::Run}),
    newsjuggle::testing::NamedByLabel());

std::string answerWritten(ToolRequest request, int& status) {
  std::FILE* file = std::tmpfile();
  status = answerRequest(request, file);
  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
  std::fclose(file);
  return written;
}

TEST(AnswerRequest, WritesTheWholeAnswerAndSucceeds) {
  int status = -1;
  EXPECT_EQ(answerWritten(ToolRequest::Help, status), usageText());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(answerWritten(ToolRequest::Version, status), versionLine());
  EXPECT_EQ(status, 0);
}

// A name followed by an option is a usage error, whether or not the
// synopsis could be written.
TEST(AnswerRequest, RefusesAnOptionAfterANameWithTheSynopsis) {
  int status = -1;
  const std::string answer = answerWritten(ToolRequest::OptionAfterName, status);
  EXPECT_TRUE(answer.starts_with("Options come before the configuration name")) << answer;
  EXPECT_TRUE(answer.ends_with(synopsisText())) << answer;
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(usageText().starts_with(synopsisText()));
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(answerRequest(ToolRequest::OptionAfterName, full), 2);
  std::fclose(full);
}

// A version or help that never reached its reader is no success.
TEST(AnswerRequest, FailsWhenTheAnswerCannotBeWritten) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(answerRequest(ToolRequest::Version, full), 1);
  std::fclose(full);
}

}  // namespace
}  // namespace newsjuggle
