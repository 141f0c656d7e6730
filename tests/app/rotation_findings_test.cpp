#include "rotation_findings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/finding_lines.h"

namespace newsjuggle {
namespace {

RotationConfig configWith(std::initializer_list<std::string> entries) {
  RotationConfig config;
  config.currentAnsiFile = "NEWS.ANS";
  config.currentMonoFile = "NEWS.ASC";
  config.ansiSuffix = ".ANS";
  config.monoSuffix = ".ASC";
  for (const std::string& entry : entries) config.entries[static_cast<std::size_t>(config.entryCount++)] = entry;
  return config;
}

std::string linesOf(const std::vector<Finding>& findings) {
  std::string lines;
  for (const Finding& finding : findings) lines += testing::lineOf(finding);
  return lines;
}

std::string linesOf(const std::optional<Finding>& finding) { return finding ? testing::lineOf(*finding) : ""; }

struct RotationCase {
  std::string_view label;
  RotationConfig config;
  std::string state;
  std::vector<std::string> selections;
  std::size_t repeatsFrom;
  std::string leftOut;
};

TEST(RotationFindings, TellTheBlankAndRepeatedEntriesAndWhatTheRotationLeavesOut) {
  const RotationCase cases[] = {
      {"every entry in turn", configWith({"A", "B", "C"}), "B", {"C", "A", "B"}, 0, ""},
      {"a blank entry wraps", configWith({"A", "", "C"}), "A", {"A"}, 0,
       "NEWS.CFG:6: warning: blank entry line: the entry before it wraps to the first entry; "
       "left out of the rotation: C; delete the line with a text editor "
       "(no command is given: one that deletes a line by its number, pasted after another, deletes the wrong line)\n"},
      {"a state on the blank entry: C runs once, then A for ever", configWith({"A", "", "C"}), "", {"C", "A"}, 1,
       "NEWS.CFG:6: warning: blank entry line: the entry before it wraps to the first entry; "
       "left out of the rotation: C; delete the line with a text editor "
       "(no command is given: one that deletes a line by its number, pasted after another, deletes the wrong line)\n"},
      {"a repeated entry matches only its first line", configWith({"A", "B", "A", "C"}), "C", {"A", "B"}, 0,
       "NEWS.CFG:7: warning: entry A repeats line 5, which alone is matched; left out of the rotation: C; delete one of the two with a "
       "text editor (no command is given: one that deletes a line by its number, pasted after another, deletes the wrong line)\n"},
      {"a repeated entry with nothing after it", configWith({"A", "B", "A"}), "B", {"A", "B"}, 0,
       "NEWS.CFG:7: warning: entry A repeats line 5, which alone is matched"
       "; delete one of the two with a text editor (no command is given: one that deletes a line by "
       "its number, pasted after another, deletes the wrong line)\n"},
      {"a blank entry that leaves two out", configWith({"A", "", "C", "D"}), "A", {"A"}, 0,
       "NEWS.CFG:6: warning: blank entry line: the entry before it wraps to the first entry; "
       "left out of the rotation: C, D; delete the line with a text editor "
       "(no command is given: one that deletes a line by its number, pasted after another, deletes the wrong line)\n"},
      {"a state no entry names stays", configWith({"A", "B"}), "X", {"X"}, 0, ""},
      {"the rotation comes round after the state", configWith({"A", "B", ""}), "B", {"A", "B"}, 0,
       "NEWS.CFG:7: warning: blank entry line: the entry before it wraps to the first entry"
       "; where that is not meant, delete the line with a text editor (no command is given: one that "
       "deletes a line by its number, pasted after another, deletes the wrong line)\n"},
  };
  for (const RotationCase& c : cases) {
    Rotation rotation = rotationFrom(c.config, c.state);
    EXPECT_EQ(rotation.selections, c.selections) << c.label;
    EXPECT_EQ(rotation.repeatsFrom, c.repeatsFrom) << c.label;
    EXPECT_EQ(linesOf(leftOutEntryFindings(c.config, "NEWS.CFG", rotation)), c.leftOut) << c.label;
  }
}

struct StateCase {
  std::string_view label;
  std::string state;
  std::string findings;
};

// Each with the command that mends it in this system's shell.
#if defined(_WIN32)
constexpr std::string_view kEmptyingCommand = "type nul > CURRENT.SCN";
constexpr std::string_view kWeeklyCommand = "> CURRENT.SCN echo Weekly";
#else
constexpr std::string_view kEmptyingCommand = ": > CURRENT.SCN";
constexpr std::string_view kWeeklyCommand = "printf '%s\\r\\n' Weekly > CURRENT.SCN";
#endif

TEST(StateFindings, TellAStateThatNamesNoEntryAndOneEndedByALineFeed) {
  const RotationConfig config = configWith({"Weekly", "MONTHLY"});
  const StateCase cases[] = {
      {"an entry", "Weekly", ""},
      {"no state yet", "", ""},
      {"no entry", "DAILY",
       "CURRENT.SCN: warning: names DAILY, which is no entry, so the rotation stays on it; `" +
           std::string(kEmptyingCommand) + "` empties it, and the next run starts over at the first entry\n"},
      {"another letter case", "WEEKLY",
       "CURRENT.SCN: warning: names WEEKLY, which line 5 spells Weekly; letter case counts, so the rotation "
       "stays on it; `" + std::string(kWeeklyCommand) + "` names the entry as that line spells it\n"},
  };
  for (const StateCase& c : cases) {
    EXPECT_EQ(linesOf(stateEntryFinding(config, c.state, std::nullopt)), c.findings) << c.label;
  }
  EXPECT_EQ(linesOf(stateLineEndFinding("Weekly", std::nullopt)), "");
  EXPECT_EQ(linesOf(stateLineEndFinding("Weekly\nX", std::nullopt)),
            "CURRENT.SCN: error: its line ends in a line feed alone, so every run reads the name as Weekly\\nX, "
            "fails and writes it back so; `" + std::string(kWeeklyCommand) + "` sets it right\n");
#if !defined(_WIN32)
  // Started as root, the check gives each cure for root to paste as the user it asks as.
  EXPECT_NE(linesOf(stateEntryFinding(config, "DAILY", "bbs")).find("`runuser -u bbs -- sh -c ': > CURRENT.SCN'`"),
            std::string::npos);
  EXPECT_NE(linesOf(stateLineEndFinding("Weekly\nX", "bbs"))
                .find("`runuser -u bbs -- sh -c 'printf '\\''%s\\r\\n'\\'' Weekly > CURRENT.SCN'`"),
            std::string::npos);
#endif
}

// The cure that ends every line of the configuration in CR LF.
constexpr std::string_view kLineEndsCommand = "LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG";
#if defined(_WIN32)
constexpr std::string_view kLineEndsCure =
    "save the file once with CR LF line ends (cmd.exe has no command that converts them)";
#else
constexpr std::string_view kLineEndsCure =
    "end each line in CR LF once with `LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG`";
#endif

// A line a line feed alone ends is read with the line after it: an error on
// a header line, a warning on an entry the rotation never reaches.
TEST(ConfigurationLineFindings, TellEachLineALineFeedAloneEndsWithItsCure) {
  RotationConfig config = configWith({"A", "", "C\nD"});
  config.currentAnsiFile = "NEWS.ANS\nX";
  EXPECT_EQ(linesOf(lineFeedLineFindings(config, "NEWS.CFG", kLineEndsCommand, rotationFrom(config, "A"))),
            "NEWS.CFG:1: error: a line feed alone ends this line, so a run reads the name NEWS.ANS\\nX with the line "
            "feed in it; " + std::string(kLineEndsCure) + "\n"
            "NEWS.CFG:7: warning: a line feed alone ends this line, so a run reads the name C\\nD with the line feed "
            "in it; " + std::string(kLineEndsCure) + "\n");
}

TEST(ConfigurationLineFindings, TellEachLineThatBeginsOrEndsInABlank) {
  RotationConfig config = configWith({"A", " B", "C ", "D"});
  config.monoSuffix = ".ASC ";
  EXPECT_EQ(linesOf(blanksAtEndsFindings(config, "NEWS.CFG")),
            "NEWS.CFG:4: warning: blanks at the start or end of the line are part of the name"
            "; where they are not meant, delete them with a text editor (no command is given, as whether "
            "they belong to the name is the operator's to know)\n"
            "NEWS.CFG:6: warning: blanks at the start or end of the line are part of the name"
            "; where they are not meant, delete them with a text editor (no command is given, as whether "
            "they belong to the name is the operator's to know)\n"
            "NEWS.CFG:7: warning: blanks at the start or end of the line are part of the name"
            "; where they are not meant, delete them with a text editor (no command is given, as whether "
            "they belong to the name is the operator's to know)\n");
  EXPECT_EQ(entryPlace(config, "NEWS.CFG", "D"), (Place{"NEWS.CFG", 8}));
  EXPECT_EQ(entryPlace(config, "NEWS.CFG", "E"), (Place{"CURRENT.SCN", std::nullopt}));
}

// The configuration lines the findings point at, in order; none for a
// finding about another file.
std::vector<std::optional<int>> linesPointedAt(const std::vector<Finding>& findings) {
  std::vector<std::optional<int>> lines;
  for (const Finding& finding : findings) lines.push_back(finding.place.line);
  return lines;
}

RotationConfig withAllSlots() {
  RotationConfig config = configWith({});
  for (int slot = 1; slot <= static_cast<int>(kEntrySlots); ++slot) {
    config.entries[static_cast<std::size_t>(config.entryCount++)] = "E" + std::to_string(slot);
  }
  return config;
}

struct LineEdgeCase {
  std::string_view label;
  RotationConfig config;
  std::vector<std::optional<int>> lines;
};

// Each line from the first target to the last entry slot, each at its own
// line number.
TEST(ConfigurationLineFindings, PointAtTheFirstAndTheLastLineAndEachHeaderLine) {
  auto changed = [](RotationConfig config, auto change) {
    change(config);
    return config;
  };
  const LineEdgeCase cases[] = {
      {"the first line", changed(configWith({"A"}), [](RotationConfig& c) { c.currentAnsiFile = " NEWS.ANS"; }), {1}},
      {"the second line", changed(configWith({"A"}), [](RotationConfig& c) { c.currentMonoFile = "NEWS.ASC "; }),
       {2}},
      {"the third line", changed(configWith({"A"}), [](RotationConfig& c) { c.ansiSuffix = " .ANS"; }), {3}},
      {"the first entry", configWith({" A", "B"}), {5}},
      {"the last entry", configWith({"A", "B "}), {6}},
      {"the last of every slot", changed(withAllSlots(), [](RotationConfig& c) { c.entries.back() += ' '; }),
       {kHeaderLines + static_cast<int>(kEntrySlots)}},
      {"a line of one blank", configWith({" "}), {5}},
  };
  for (const LineEdgeCase& c : cases) {
    EXPECT_EQ(linesPointedAt(blanksAtEndsFindings(c.config, "NEWS.CFG")), c.lines) << c.label;
  }
}

struct LeftOutEdgeCase {
  std::string_view label;
  RotationConfig config;
  std::string state;
  std::vector<std::optional<int>> lines;
};

TEST(RotationFindings, PointAtABlankOrRepeatedEntryInTheFirstAndTheLastSlot) {
  const LeftOutEdgeCase cases[] = {
      {"a blank first entry", configWith({"", "B"}), "B", {5}},
      {"a repeat in the last slot", configWith({"A", "B", "A"}), "B", {7}},
      {"a repeat of the last entry's name in every slot but the first", configWith({"A", "A", "A"}), "A", {6, 7}},
  };
  for (const LeftOutEdgeCase& c : cases) {
    EXPECT_EQ(linesPointedAt(leftOutEntryFindings(c.config, "NEWS.CFG", rotationFrom(c.config, c.state))), c.lines)
        << c.label;
  }
}

// A state line's line feed as its first byte, its last, or its only one; a
// state in another letter case than the first or the last entry names that
// entry's spelling.
TEST(StateFindings, TellALineFeedAndAnotherLetterCaseAtEitherEnd) {
  for (const std::string state : {"\n", "\nWeekly", "Weekly\n"}) {
    std::optional<Finding> finding = stateLineEndFinding(state, std::nullopt);
    ASSERT_TRUE(finding) << ::testing::PrintToString(state);
    EXPECT_EQ(finding->severity, Severity::Error);
    EXPECT_EQ(finding->place, (Place{"CURRENT.SCN", std::nullopt}));
  }
  const RotationConfig config = configWith({"Weekly", "Daily", "Monthly"});
  for (const auto& [state, spelling] : {std::pair{"WEEKLY", "Weekly"}, std::pair{"monthly", "Monthly"}}) {
    std::optional<Finding> finding = stateEntryFinding(config, state, std::nullopt);
    ASSERT_TRUE(finding) << state;
    EXPECT_NE(finding->text.find(spelling), std::string::npos) << finding->text;
  }
  EXPECT_TRUE(stateEntryFinding(config, "W", std::nullopt)) << "a state of one character is a state";
}

}  // namespace
}  // namespace newsjuggle
