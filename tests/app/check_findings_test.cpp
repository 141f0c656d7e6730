#include "check_findings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/finding_lines.h"

namespace newsjuggle {
namespace {

struct FindingLineCase {
  Finding finding;
  std::string line;
};

TEST(FindingLine, PlacesTheSeverityAndEscapesEveryControlCharacter) {
  const FindingLineCase cases[] = {
      {{Severity::Error, {"NEWS.CFG", 3}, "no"}, "NEWS.CFG:3: error: no\n"},
      {{Severity::Warning, {"CURRENT.SCN", std::nullopt}, "w"}, "CURRENT.SCN: warning: w\n"},
      {{Severity::Note, {"NEWS.CFG", std::nullopt}, "a\nb\rc\td\x01\x7F\xE4"}, "NEWS.CFG: note: a\\nb\\rc\\td\\x01\\x7F\xE4\n"},
      {{Severity::Note, {"N\tEWS", 1}, ""}, "N\\tEWS:1: note: \n"},
      {{Severity::Note, {"NEWS.CFG", 1}, "over \xEF\xBB\xBF" "BBSNEWS.ANS, \xEF\xBB"},
       "NEWS.CFG:1: note: over \\xEF\\xBB\\xBFBBSNEWS.ANS, \xEF\xBB\n"},
  };
  for (const FindingLineCase& c : cases) EXPECT_EQ(testing::lineOf(c.finding), c.line);
}

TEST(WithThousands, GroupsTheDigitsInThrees) {
  EXPECT_EQ(withThousands(0), "0");
  EXPECT_EQ(withThousands(999), "999");
  EXPECT_EQ(withThousands(1000), "1,000");
  EXPECT_EQ(withThousands(32767), "32,767");
  EXPECT_EQ(withThousands(1234567), "1,234,567");
}

TEST(WithValues, FillsEachSlotInTurn) {
  EXPECT_EQ(withValues("{} over {}", "WEEKLY.ANS", "BBSNEWS.ANS"), "WEEKLY.ANS over BBSNEWS.ANS");
  EXPECT_EQ(withValues("{}{} and {}", "a", "{}", "c"), "a{} and c");
  EXPECT_EQ(withValues("no slot"), "no slot");
}

struct PastedCase {
  std::string_view what;
  std::string made;
  std::string pasted;
};

// The commands a cure names, as this system's shell reads them back.
TEST(PastedCommands, QuoteWhatTheShellWouldReadOtherwise) {
#if defined(_WIN32)
  const PastedCase cases[] = {
      {"a plain name", shellWord("C:\\BBS\\NEWS\\NEWS.CFG"), "C:\\BBS\\NEWS\\NEWS.CFG"},
      {"a name with a blank", shellWord("C:\\My News\\NEWS.CFG"), "\"C:\\My News\\NEWS.CFG\""},
      {"a name with an ampersand", shellWord("R&D.CFG"), "\"R&D.CFG\""},
      {"a line echoed", lineWritingCommand("NEWS1", "CURRENT.SCN").value(), "> CURRENT.SCN echo NEWS1"},
      {"a line with cmd's own characters", lineWritingCommand("A&B(1)", "CURRENT.SCN").value(),
       "> CURRENT.SCN echo A^&B^(1^)"},
      {"a file emptied", emptyingCommand("CURRENT.SCN"), "type nul > CURRENT.SCN"},
      {"a file with a blank emptied", emptyingCommand("MY NEWS.SCN"), "type nul > \"MY NEWS.SCN\""},
      {"a file in the start directory", pastedPath("C:\\BBS\\NEWS\\A.ANS", "C:\\BBS\\NEWS"), "A.ANS"},
      {"a file below it", pastedPath("C:\\BBS\\NEWS\\ART\\A.ANS", "C:\\BBS\\NEWS"), "C:\\BBS\\NEWS\\ART\\A.ANS"},
      // attrib reads a word that begins with a dash as attributes to clear.
      {"a file whose name begins with a dash", pastedPath("C:\\BBS\\NEWS\\-N.ANS", "C:\\BBS\\NEWS"), ".\\-N.ANS"},
  };
#else
  const PastedCase cases[] = {
      {"a plain name", shellWord("/srv/bbs/news/NEWS.CFG"), "/srv/bbs/news/NEWS.CFG"},
      {"an empty name", shellWord(""), "''"},
      {"a name with a blank", shellWord("MY NEWS.CFG"), "'MY NEWS.CFG'"},
      {"a name with a quote and a dollar", shellWord("it's$HOME"), "'it'\\''s$HOME'"},
      {"a name with a backquote, which would end the cure", shellWord("A`B"), "'A'\"$(printf '\\140')\"'B'"},
      {"a line printed", lineWritingCommand("EVENTS", "CURRENT.SCN").value(), "printf '%s\\r\\n' EVENTS > CURRENT.SCN"},
      {"a line that begins with a dash", lineWritingCommand("-N", "CURRENT.SCN").value(),
       "printf '%s\\r\\n' -N > CURRENT.SCN"},
      {"a line with printf's own characters", lineWritingCommand("50%\\OFF'S", "CURRENT.SCN").value(),
       "printf '%s\\r\\n' '50%\\OFF'\\''S' > CURRENT.SCN"},
      {"a file emptied", emptyingCommand("CURRENT.SCN"), ": > CURRENT.SCN"},
      {"a file with a blank emptied", emptyingCommand("MY NEWS.SCN"), ": > 'MY NEWS.SCN'"},
      {"a file in the start directory", pastedPath("/srv/bbs/news/A.ANS", "/srv/bbs/news"), "A.ANS"},
      {"a file in the root as start directory", pastedPath("/A.ANS", "/"), "A.ANS"},
      {"a file whose name begins with a dash", pastedPath("/srv/bbs/news/-N.ANS", "/srv/bbs/news"), "./-N.ANS"},
      {"a command for root to run as the user", asUser("unix2dos -f A.ANS", "bbs"),
       "runuser -u bbs -- unix2dos -f A.ANS"},
      {"one that sets a variable", asUser("LC_ALL=C sed -i 's/;/>/' A.ANS", "bbs"),
       "runuser -u bbs -- env LC_ALL=C sed -i 's/;/>/' A.ANS"},
      {"one that needs the shell", asUser(": > 'A B'", "bbs"), "runuser -u bbs -- sh -c ': > '\\''A B'\\'''"},
      {"one as the user the check runs as", asUser(": > A", std::nullopt), ": > A"},
      {"a file below it", pastedPath("/srv/bbs/news/art/A.ANS", "/srv/bbs/news"), "/srv/bbs/news/art/A.ANS"},
      {"a file beside it", pastedPath("/srv/bbs/newsX/A.ANS", "/srv/bbs/news"), "/srv/bbs/newsX/A.ANS"},
  };
#endif
  for (const PastedCase& c : cases) EXPECT_EQ(c.made, c.pasted) << c.what;
}

}  // namespace
}  // namespace newsjuggle
