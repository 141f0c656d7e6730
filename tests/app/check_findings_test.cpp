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

}  // namespace
}  // namespace newsjuggle
