#include "windows_command_line.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace newsjuggle::host {
namespace {

struct QuotingCase {
  std::wstring argument;
  std::wstring quoted;
};

TEST(QuotedArgument, DoublesTheBackslashesBeforeAQuoteAndAtTheEnd) {
  const QuotingCase cases[] = {
      {L"", L"\"\""},
      {L"C:\\COMMAND.COM", L"\"C:\\COMMAND.COM\""},
      {L"C:\\Program Files\\cmd.exe", L"\"C:\\Program Files\\cmd.exe\""},
      {L"C:\\DOS\\", L"\"C:\\DOS\\\\\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
      {L"\\\\BBS\\NEWS", L"\"\\\\BBS\\NEWS\""},
      {L"\"A", L"\"\\\"A\""},
      {L"A\"", L"\"A\\\"\""},
      {L"\\", L"\"\\\\\""},
  };
  for (const QuotingCase& c : cases) EXPECT_EQ(quotedArgument(c.argument), c.quoted);
}

struct CommandLineCase {
  std::vector<std::wstring> arguments;
  std::optional<std::wstring> line;
};

TEST(InterpreterCommandLine, PutsTheOperandInQuotesAndStartsNoneItCannotProtect) {
  const std::wstring path = L"C:\\DOS\\COMMAND.COM";
  const CommandLineCase cases[] = {
      {{}, L"\"C:\\DOS\\COMMAND.COM\""},
      {{L"/C", L"TYPE NEWS.ANS"}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE \"NEWS.ANS\""},
      {{L"/C", L"TYPE A&B|C<D>E^F(G)"}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE \"A&B|C<D>E^F(G)\""},
      {{L"/C", L"TYPE WEEKLY NEWS"}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE \"WEEKLY NEWS\""},
      {{L"/C", L"TYPE"}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE"},
      {{L"/C", L"TYPE "}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE"},
      {{L"/C", L"TYPE %PATH%"}, std::nullopt},
      {{L"/C", L"TYPE A\"B"}, std::nullopt},
      {{L"/C", L"TYPE %A"}, std::nullopt},
      {{L"/C", L"TYPE A%"}, std::nullopt},
      {{L"/C", L"TYPE \"A"}, std::nullopt},
      {{L"/C", L"TYPE A\""}, std::nullopt},
      {{L"/C", L"TYPE  A"}, L"\"C:\\DOS\\COMMAND.COM\" /C TYPE \" A\""},
      {{L"TYPE A"}, L"\"C:\\DOS\\COMMAND.COM\" TYPE \"A\""},
      {{L"/Q", L"/C", L"TYPE A"}, L"\"C:\\DOS\\COMMAND.COM\" /Q /C TYPE \"A\""},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(interpreterCommandLine(path, c.arguments), c.line) << (c.arguments.empty() ? L"" : c.arguments.back());
  }
}

// The rule for a batch file: the system's cmd.exe, /c, and the batch file's
// name in quotes with the arguments, all in one more pair of quotes, which
// /s takes away as a whole.
TEST(BatchCommandLine, HandsTheBatchFileAndItsArgumentsToTheSystemsInterpreterWhole) {
  const std::wstring cmd = L"C:\\windows\\system32\\cmd.exe";
  EXPECT_EQ(batchCommandLine(cmd, L"C:\\My BBS\\VIEW.BAT", {L"/C", L"TYPE A&B"}),
            L"\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"C:\\My BBS\\VIEW.BAT\" /C TYPE \"A&B\"\"");
  EXPECT_EQ(batchCommandLine(cmd, L"C:\\BBS\\VIEW.CMD", {L"/C", L"TYPE"}),
            L"\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"C:\\BBS\\VIEW.CMD\" /C TYPE\"");
  EXPECT_EQ(batchCommandLine(cmd, L"C:\\BBS\\%VIEW%.BAT", {L"/C", L"TYPE A"}), std::nullopt);
  EXPECT_EQ(batchCommandLine(cmd, L"C:\\BBS\\VIEW.BAT", {L"/C", L"TYPE %A%"}), std::nullopt);
}

struct TailCase {
  std::wstring tail;
  std::size_t count;
  std::wstring after;
};

// The arguments end where Windows programs split them: at a blank outside
// quotes; the rest is kept as typed, from the blank on.
TEST(TailAfterArguments, KeepsTheRestAsTypedFromTheEndOfTheLastArgumentSkipped) {
  const TailCase cases[] = {
      {L" news.cfg", 0, L" news.cfg"},
      {L" -C C:\\BBS\\NEWS news.cfg", 2, L" news.cfg"},
      {L" -C \"C:\\My BBS\\NEWS\" news.cfg ", 2, L" news.cfg "},
      {L"  --directory=\"C:\\My BBS\" \"news.cfg", 1, L" \"news.cfg"},
      {L"\t-C\tNEWS\tnews.cfg", 2, L"\tnews.cfg"},
      {L" -C a\\\"b c", 2, L" c"},
      {L" -C a\\\\\"b c\" d", 2, L" d"},
      {L" -C \"a\"\"b c\" d", 2, L" c\" d"},
      {L" -C \"\" x", 2, L" x"},
      {L" -C NEWS ", 2, L" "},
      {L" -C NEWS", 2, L""},
      {L" -C   ", 2, L""},
  };
  for (const TailCase& c : cases) EXPECT_EQ(tailAfterArguments(c.tail, c.count), c.after) << c.tail;
}

}  // namespace
}  // namespace newsjuggle::host
