#include "name_findings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle {
namespace {

struct NamePartCase {
  std::string_view name;
  std::string_view lastPart;
  // No value where the last part is left as written or where the name has no last part, as in C:
  // or a name ending in a backslash.
  std::optional<std::string> reshaped;
};

TEST(NameFindings, TellTheLastPartAsWrittenAndWhatTheShapingMakesOfIt) {
  const NamePartCase cases[] = {
      {"NEWS.ANS", "NEWS.ANS", std::nullopt},
      {"C:WEEKLYNEWS", "WEEKLYNEWS", "WEEKLYNE.WS"},
      {"sub\\textfiles", "textfiles", "textfile.s"},
      {"sub/news.ansi", "news.ansi", "news.ans"},
      {"sub\\..", "", std::nullopt},
      {"C:", "", std::nullopt},
      {"\\textfiles", "textfiles", "textfile.s"},
      {"C:\\WEEKLYNEWS", "WEEKLYNEWS", "WEEKLYNE.WS"},
      {"C:A", "A", std::nullopt},
      {"longnamed\\", "", std::nullopt},
      {"sub\\.", "", std::nullopt},
  };
  for (const NamePartCase& c : cases) {
    EXPECT_EQ(lastPartAsWritten(c.name), c.lastPart) << c.name;
    // The list is the current directory that relative names start from; sub\.. needs it to resolve
    // to a place.
    NameResolution resolution = resolutionOf(c.name, std::vector<std::string>{"BBS"});
    // The name is dereferenced below, so a failed resolution has to end the test here.
    ASSERT_TRUE(resolution.name) << c.name;
    EXPECT_EQ(reshapedLastPart(c.name, *resolution.name), c.reshaped) << c.name;
  }
}

TEST(NameFindings, HintAtTheFirstDirectoryPartTheShapingChanges) {
  EXPECT_EQ(directoryShapingHint("NEWS\\WEEKLY.ANS"), "");
  // WEEKLYNEWS would be reshaped too, but as the last part it is left out of the hint.
  EXPECT_EQ(directoryShapingHint("textfiles\\WEEKLYNEWS"),
            " (the directory part textfiles is read as textfile.s, its DOS form, which is why it is not found: give "
            "the directory a link with a short name, or start the run there)");
}

struct RuleCase {
  NameRule rule;
  // Begins with a verb, because the message puts the refused name in front of it.
  std::string_view told;
};

// Each naming rule as the findings tell it, after the name it refuses.
TEST(NameFindings, TellEachNamingRuleAndTheLongLine) {
  const RuleCase cases[] = {
      {NameRule::RefusedCharacter,
       "holds a character no name may hold (a control character, \" + , : ; < = > [ ] | * or ?)"
       "; give it a name without one (no command is given, as the new name is the operator's to choose)"},
      {NameRule::LeadingDot, "has a part that begins with a dot"
       "; give it a name without one (no command is given, as the new name is the operator's to choose)"},
      {NameRule::SecondDot, "has a second dot in one part"
       "; give it a name with one dot a part (no command is given, as the new name is the operator's "
       "to choose)"},
      {NameRule::AboveRoot, "climbs above the root with .."
       "; name the directory meant (no command is given, as which one is meant is the operator's to "
       "know)"},
      {NameRule::TooLong, "is longer than 129 characters once resolved"
       "; give it a shorter path (no command is given, as the new path is the operator's to choose)"},
      {NameRule::OtherDrive, "names a drive this system does not have"
       "; name a drive it has (no command is given, as which one is meant is the operator's to know)"},
      {NameRule::NoCurrentDirectory, "needs the current directory, which is gone"
       "; start the run in a directory that exists (no command is given, as which one is meant is the "
       "operator's to know)"},
      {NameRule::CurrentDirectoryTooLong, "needs the current directory, whose path is longer than the system gives"
       "; start the run in a directory with a shorter path (no command is given, as which one is meant "
       "is the operator's to know)"},
      {NameRule::ReservedDevice, "names a device the run cannot open"
       "; give it the name of a file (no command is given, as the new name is the operator's to choose)"},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(ruleText(c.rule), c.told) << c.told;
  EXPECT_EQ(longLineText(),
            "has a line of 32,767 bytes or more; shorten its lines with a text editor (no command is given, as "
            "where to break them is the operator's to choose)");
}

struct DirectoryPartCase {
  std::string_view name;
  std::string_view shapedPart;  // empty: no hint
};

// Only a directory part is hinted at, by where it stands, never the last
// part, whether the reshaped part is the first, the last or one spelled as
// the last.
TEST(NameFindings, HintAtADirectoryPartWhereverItStands) {
  // A part of 11 characters such as longernames splits after the eighth into longerna.mes. Where
  // two directory parts would change, the row names the first.
  const DirectoryPartCase cases[] = {
      {"NEWS\\textfiles", ""},
      {"textfiles", ""},
      {"textfiles\\textfiles", "textfile.s"},
      {"C:textfiles\\NEWS", "textfile.s"},
      {"\\textfiles\\NEWS", "textfile.s"},
      {"NEWS\\BBS\\longernames\\X.ANS", "longerna.mes"},
      {"longernames\\textfiles\\X.ANS", "longerna.mes"},
  };
  for (const DirectoryPartCase& c : cases) {
    std::string hint = directoryShapingHint(c.name);
    // An empty text is found in any string, so the rows without a hint need this exact comparison;
    // the search below would pass whatever the hint said.
    if (c.shapedPart.empty()) {
      EXPECT_EQ(hint, "") << c.name;
    } else {
      EXPECT_NE(hint.find(c.shapedPart), std::string::npos) << c.name << ": " << hint;
    }
  }
}

}  // namespace
}  // namespace newsjuggle
