#include "tool_options.h"
#include "check_findings.h"
#include "support/case_names.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"
#include "system_host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle {
namespace {

struct CommandLineCase {
  const char* what;
  std::vector<const char*> arguments;
  ToolRequest request;
  std::vector<std::string> startDirectories = {};
  std::size_t directoryArguments = 0;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.what; }

class ToolCommandOf : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ToolCommandOf, IsWhatTheCommandLineSpellsExactly) {
  std::vector<std::string> arguments(GetParam().arguments.begin(), GetParam().arguments.end());
  const ToolCommand command = toolCommandOf(arguments);
  EXPECT_EQ(command.request, GetParam().request);
  EXPECT_EQ(command.startDirectories, GetParam().startDirectories);
  EXPECT_EQ(command.directoryArguments, GetParam().directoryArguments);
}

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ToolCommandOf,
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
                                      kOnWindows ? ToolRequest::OptionAfterName : ToolRequest::Run},
                      CommandLineCase{"start directory then file", {"-C", "/srv/bbs/news", "NEWS.CFG"},
                                      ToolRequest::Run, {"/srv/bbs/news"}, 2},
                      CommandLineCase{"long start directory then check", {"--directory=news", "--check", "NEWS.CFG"},
                                      ToolRequest::Check, {"news"}, 1},
                      CommandLineCase{"start directory then help", {"-C", "news", "--help"}, ToolRequest::Help,
                                      {"news"}, 2},
                      CommandLineCase{"start directory alone", {"-C", "news"}, ToolRequest::Run, {"news"}, 2},
                      CommandLineCase{"start directory given twice", {"-C", "/srv/bbs", "--directory=news", "NEWS.CFG"},
                                      ToolRequest::Run, {"/srv/bbs", "news"}, 3},
                      CommandLineCase{"start directory spelled like an option", {"-C", "--check", "NEWS.CFG"},
                                      ToolRequest::Run, {"--check"}, 2},
                      CommandLineCase{"start directory with blanks kept", {"-C", " my news ", "NEWS.CFG"},
                                      ToolRequest::Run, {" my news "}, 2},
                      CommandLineCase{"start directory option without its directory", {"-C"},
                                      ToolRequest::DirectoryUsage},
                      CommandLineCase{"start directory empty", {"-C", "", "NEWS.CFG"}, ToolRequest::DirectoryUsage},
                      CommandLineCase{"long start directory empty", {"--directory=", "NEWS.CFG"},
                                      ToolRequest::DirectoryUsage},
                      CommandLineCase{"second start directory empty", {"-C", "news", "--directory=", "NEWS.CFG"},
                                      ToolRequest::DirectoryUsage},
                      CommandLineCase{"file then start directory", {"NEWS.CFG", "-C", "news"},
                                      ToolRequest::OptionAfterName},
                      CommandLineCase{"file then long start directory", {"NEWS.CFG", "--directory=news"},
                                      ToolRequest::OptionAfterName},
                      CommandLineCase{"start directory, file, start directory", {"-C", "a", "NEWS.CFG", "-C", "b"},
                                      ToolRequest::OptionAfterName, {"a"}, 2},
                      CommandLineCase{"check then start directory", {"--check", "-C", "news"},
                                      ToolRequest::CheckUsage},
                      CommandLineCase{"start directory in lower case", {"-c", "news", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"long start directory without equals sign", {"--directory", "news", "NEWS.CFG"},
                                      ToolRequest::Run},
                      CommandLineCase{"long start directory upper case", {"--DIRECTORY=news", "NEWS.CFG"},
                                      ToolRequest::Run}),
    newsjuggle::testing::NamedByLabel());

// A word is an option only as a whole: one that merely begins or ends like
// an option, first or after a name, is part of a run's tail.
INSTANTIATE_TEST_SUITE_P(
    WordsLikeAnOption, ToolCommandOf,
    ::testing::Values(CommandLineCase{"check with more after it", {"--checkall", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"check with an equals sign", {"--check=NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"check cut short", {"--chec", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"check with a dash more", {"---check", "NEWS.CFG"}, ToolRequest::Run},
                      CommandLineCase{"help with more after it", {"--helpful"}, ToolRequest::Run},
                      CommandLineCase{"version with more after it", {"--versions"}, ToolRequest::Run},
                      CommandLineCase{"file then check with more after it", {"NEWS.CFG", "--checkall"},
                                      ToolRequest::Run},
                      CommandLineCase{"file then help cut short", {"NEWS.CFG", "--hel"}, ToolRequest::Run}),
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

constexpr std::string_view kSynopsisShown =
    "Usage: newsjuggle [-C DIR] CONFIG-FILE\n"
    "   or: newsjuggle [-C DIR] --check CONFIG-FILE\n"
    "   or: newsjuggle --help | --version\n";

#ifdef _WIN32
constexpr std::string_view kManualShown = "The manual: newsjuggle.txt, beside newsjuggle.exe\n";
#else
constexpr std::string_view kManualShown = "The manual: man newsjuggle\n";
#endif

TEST(AnswerRequest, ShowsTheWaysToCallTheProgramAndEveryOption) {
  EXPECT_EQ(synopsisText(), kSynopsisShown);
  EXPECT_EQ(usageText(), std::string(kSynopsisShown) +
                             "\n"
                             "Moves a bulletin board's news rotation on by one entry: copies that entry's\n"
                             "mono and ANSI news files over the two current files and shows both.\n"
                             "CONFIG-FILE, the one parameter, names the two current files, the two\n"
                             "suffixes and the entries. CURRENT.SCN, which records the entry selected\n"
                             "last, is read and written in the current directory: start the program in\n"
                             "the news directory, or name it with -C.\n"
                             "\n"
                             "  -C DIR, --directory=DIR\n"
                             "             start in DIR, as if started there, before anything is read;\n"
                             "             given before everything else (exit 2 when DIR cannot be\n"
                             "             entered)\n"
                             "  --check    read CONFIG-FILE, CURRENT.SCN and the news files as runs\n"
                             "             would, change nothing, and report what the next run selects\n"
                             "             and what is wrong (exit 1 when a run would end in the advice)\n"
                             "  --help     show this help and exit\n"
                             "  --version  show the version and exit\n"
                             "\n" +
                             std::string(kManualShown));
}

// A name followed by an option is a usage error, whether or not the
// synopsis could be written.
TEST(AnswerRequest, RefusesAnOptionAfterANameWithTheSynopsis) {
  int status = -1;
  const std::string answer = answerWritten(ToolRequest::OptionAfterName, status);
  EXPECT_EQ(answer,
            "Options come before the configuration name, as in newsjuggle --check NEWS.CFG; a run takes the whole "
            "command line as one name.\n" +
                std::string(kSynopsisShown));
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

// What enterStartDirectories wrote to its stream, with its status.
std::string refusalWritten(host::Host& host, const ToolCommand& command, int& status) {
  std::FILE* file = std::tmpfile();
  status = enterStartDirectories(host, command, file);
  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
  std::fclose(file);
  return written;
}

struct RefusalCase {
  const char* what;
  host::Condition condition;
  const char* directory;  // below the scratch directory, where NEWS.CFG is a file
  MessageText<1> line;    // {} stands for the directory's path
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class EnterStartDirectories : public ::testing::TestWithParam<RefusalCase> {};

// The system's refusal of the first directory is the usage error: one line
// that names the directory and why, and the second is not tried.
TEST_P(EnterStartDirectories, NamesTheDirectoryRefusedAndWhyAndGoesNoFurther) {
  const RefusalCase& c = GetParam();
  testing::ScratchDirectory scratch;
  scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\n");
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  testing::FaultInjectingHost host(*system);
  host.failFrom({testing::HostCall::EnterDirectory}, c.condition);
  const std::string directory = (scratch.path() / c.directory).string();
  int status = -1;
  const std::string written = refusalWritten(host, {ToolRequest::Run, {directory, "NEWS"}, 4}, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(written, withValues(c.line, directory));
  EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
  EXPECT_EQ(host.callCount(testing::HostCall::EnterDirectory), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EnterStartDirectories,
    ::testing::Values(
        RefusalCase{"missing", host::Condition::NoSuchFile, "NEWS",
                    "newsjuggle: cannot start in {}: there is no such directory. Give -C the news directory, the one "
                    "that holds the configuration and CURRENT.SCN.\n"},
        RefusalCase{"missing on the way", host::Condition::NoSuchDirectory, "NEWS/DIR",
                    "newsjuggle: cannot start in {}: there is no such directory. Give -C the news directory, the one "
                    "that holds the configuration and CURRENT.SCN.\n"},
        RefusalCase{"a file", host::Condition::NoSuchDirectory, "NEWS.CFG",
                    "newsjuggle: cannot start in {}: it is a file, not a directory. Give -C the directory that holds "
                    "the configuration and CURRENT.SCN.\n"},
        RefusalCase{"no search permission", host::Condition::AccessRefused, "NEWS",
                    "newsjuggle: cannot start in {}: the user this runs as may not enter it. Run as the board's user, "
                    "or let that user search the directory and every directory above it.\n"},
        RefusalCase{"path too long", host::Condition::NameTooLong, "NEWS",
                    "newsjuggle: cannot start in {}: its path is longer than the system takes. Give a shorter path to "
                    "the news directory.\n"},
        RefusalCase{"any other refusal", host::Condition::IoError, "NEWS",
                    "newsjuggle: cannot start in {}: the system refuses to enter it. Check that the board's user can "
                    "enter the directory, then try again.\n"}),
    newsjuggle::testing::NamedByLabel());

TEST(EnterStartDirectoriesUsage, ADirectoryOptionWithoutItsDirectoryEntersNothing) {
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  testing::FaultInjectingHost host(*system);
  int status = -1;
  const std::string written = refusalWritten(host, toolCommandOf({"--directory=", "NEWS.CFG"}), status);
  EXPECT_EQ(status, 2);
#ifdef _WIN32
  EXPECT_EQ(written,
            "newsjuggle: -C or --directory= names no directory: write the news directory after -C or after the "
            "equals sign, as in newsjuggle -C C:\\BBS\\NEWS NEWS.CFG.\n");
#else
  EXPECT_EQ(written,
            "newsjuggle: -C or --directory= names no directory: write the news directory after -C or after the "
            "equals sign, as in newsjuggle -C /srv/bbs/news NEWS.CFG.\n");
#endif
  EXPECT_EQ(host.callCount(testing::HostCall::EnterDirectory), 0);
  EXPECT_EQ(refusalWritten(host, toolCommandOf({"NEWS.CFG"}), status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.callCount(testing::HostCall::EnterDirectory), 0);
}

}  // namespace
}  // namespace newsjuggle
