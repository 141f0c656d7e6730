// How the built-in TYPE shows code page 437 news: as UTF-8 on a terminal
// whose locale takes it, as the file's own bytes everywhere else.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_directory.h"

namespace newsjuggle::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kRunTimeout{10000};

// One entry whose ANSI file draws the top of a double-lined box in colour.
constexpr std::string_view kConfig = "NOW.ANS\r\nNOW.ASC\r\n.ANS\r\n.ASC\r\nBOX\r\n";
constexpr std::string_view kMonoNews = "+-+\r\n";
constexpr std::string_view kAnsiNews = "\x1b[1;36m\xC9\xCD\xBB\x1b[0m\r\n";
// The same line as a UTF-8 terminal must receive it: U+2554 U+2550 U+2557.
constexpr std::string_view kAnsiNewsInUtf8 = "\x1b[1;36m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1b[0m\r\n";

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs the program on a fresh pseudo-terminal (its controlling terminal and
// its standard streams) set to pass output bytes through untouched, and
// returns everything it wrote there.
std::string runOnTerminal(const std::vector<std::string>& arguments, std::vector<std::string> environment) {
  std::vector<std::string> argv = commandLine(newsjuggleBinary(), arguments);
  std::vector<char*> argvPointers = pointersTo(argv);
  std::vector<char*> envpPointers = pointersTo(environment);
  struct termios raw{};
  ::cfmakeraw(&raw);

  int terminal = -1;
  pid_t child = ::forkpty(&terminal, nullptr, &raw, nullptr);
  if (child < 0) {
    ADD_FAILURE() << "forkpty: " << errno;
    return {};
  }
  if (child == 0) {
    ::execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    ::_exit(127);
  }

  std::string output;
  auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ADD_FAILURE() << "the run outlived its timeout";
      ::kill(child, SIGKILL);
      break;
    }
    pollfd waiting{terminal, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the program has ended and closed its side
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(terminal);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return output;
}

struct DisplayCase {
  const char* name;
  bool onTerminal;
  std::vector<std::string> environment;
  bool showsUtf8;
};

void PrintTo(const DisplayCase& display, std::ostream* out) { *out << display.name; }

class TypeOnConsole : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TypeOnConsole, ShowsCodePage437AsUtf8OnlyOnAUtf8Terminal) {
  const DisplayCase& display = GetParam();
  ScratchDirectory scratch;
  scratch.write("NEWS.CFG", kConfig);
  scratch.write("BOX.ASC", kMonoNews);
  scratch.write("BOX.ANS", kAnsiNews);

  std::string output;
  if (display.onTerminal) {
    output = runOnTerminal({"NEWS.CFG"}, display.environment);
  } else {
    output = runBinary(newsjuggleBinary(), {{"NEWS.CFG"}, display.environment, scratch.path(), kRunTimeout}).output;
  }

  std::string_view expected = display.showsUtf8 ? kAnsiNewsInUtf8 : kAnsiNews;
  std::string_view other = display.showsUtf8 ? kAnsiNews : kAnsiNewsInUtf8;
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  EXPECT_EQ(output.find(other), std::string::npos) << output;
  EXPECT_NE(output.find(kMonoNews), std::string::npos) << output;
  // What is shown changes; the copied file never does.
  EXPECT_EQ(scratch.read("NOW.ANS"), kAnsiNews);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TypeOnConsole,
    ::testing::Values(DisplayCase{"TerminalLcAllUtf8", true, {"LC_ALL=C.UTF-8"}, true},
                      DisplayCase{"TerminalLangUtf8", true, {"LANG=C.UTF-8"}, true},
                      DisplayCase{"TerminalLcAllC", true, {"LC_ALL=C"}, false},
                      DisplayCase{"TerminalLcAllOverridesLang", true, {"LANG=C.UTF-8", "LC_ALL=C"}, false},
                      DisplayCase{"TerminalNoLocale", true, {}, false},
                      // The name decides, whether or not this host has that locale.
                      DisplayCase{"TerminalLocaleNotInstalled", true, {"LANG=xx_XX.UTF-8"}, true},
                      DisplayCase{"TerminalLowerCaseCodeset", true, {"LC_CTYPE=xx_XX.utf8"}, true},
                      DisplayCase{"TerminalCodesetBeforeModifier", true, {"LANG=xx_XX.Utf-8@euro"}, true},
                      DisplayCase{"TerminalOtherCodeset", true, {"LANG=xx_XX.ISO-8859-1"}, false},
                      DisplayCase{"TerminalCodesetStartingLikeUtf8", true, {"LANG=xx_XX.UTF-16"}, false},
                      DisplayCase{"TerminalNoCodeset", true, {"LANG=en_US"}, false},
                      DisplayCase{"TerminalEmptyLcAllIsUnset", true, {"LC_ALL=", "LANG=C.UTF-8"}, true},
                      DisplayCase{"TerminalLcCtypeOverridesLang", true, {"LANG=C.UTF-8", "LC_CTYPE=C"}, false},
                      // A variable whose name only begins like one of them is none of them.
                      DisplayCase{"TerminalLanguageIsNotLang", true, {"LANGUAGE=en_US", "LANG=xx_XX.UTF-8"}, true},
                      DisplayCase{"TerminalLcAllPrefixIsNotLcAll", true, {"LC_ALLX=C", "LANG=xx_XX.UTF-8"}, true},
                      DisplayCase{"PipeLcAllUtf8", false, {"LC_ALL=C.UTF-8"}, false}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace newsjuggle::testing
