#include "rotation_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/fault_injecting_host.h"
#include "testkit/raised_error.h"
#include "support/scratch_files_test.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using testing::HostCall;

RotationConfig configWith(const std::vector<std::string>& entries) {
  RotationConfig config;
  for (const std::string& entry : entries) config.entries[static_cast<std::size_t>(config.entryCount++)] = entry;
  return config;
}

struct SelectionCase {
  const char* what;
  std::vector<std::string> entries;
  std::string state;
  std::vector<std::string> selections;  // over successive runs
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.what; }

class SelectNextEntry : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectNextEntry, GivesTheSelectionsOfSuccessiveRuns) {
  const SelectionCase& c = GetParam();
  RotationConfig config = configWith(c.entries);
  std::string current = c.state;
  for (const std::string& expected : c.selections) {
    current = selectNextEntry(config, current);
    EXPECT_EQ(current, expected) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectNextEntry,
    ::testing::Values(
        SelectionCase{"empty state starts at the first entry", {"A", "B", "C"}, "", {"A", "B", "C", "A"}},
        SelectionCase{"an unknown state stays", {"A", "B"}, "Z", {"Z", "Z"}},
        SelectionCase{"letter case counts", {"A", "B"}, "a", {"a"}},
        SelectionCase{"only the first of two equal names matches", {"A", "B", "A", "C"}, "A", {"B", "A", "B", "A"}},
        SelectionCase{"a blank entry matches the empty state", {"A", "", "B"}, "", {"B", "A", "A"}},
        SelectionCase{"an entry before a blank one wraps", {"A", "", "B"}, "B", {"A", "A", "A"}},
        SelectionCase{"no entries keep an empty state", {}, "", {"", ""}},
        SelectionCase{"no entries keep any state", {}, "X", {"X"}},
        SelectionCase{"a single entry selects itself", {"A"}, "A", {"A", "A"}},
        SelectionCase{"blanks count in a name", {"A", "B"}, "A ", {"A "}}),
    newsjuggle::testing::NamedByLabel());

TEST(SelectNextEntry, WrapsAfterTheFortiethEntry) {
  std::vector<std::string> entries;
  for (int i = 1; i <= kEntrySlots; ++i) entries.push_back("E" + std::to_string(i));
  EXPECT_EQ(selectNextEntry(configWith(entries), "E40"), "E1");
  EXPECT_EQ(selectNextEntry(configWith(entries), "E39"), "E40");
}

class AdvanceRotation : public testing::ScratchFilesTest {
 protected:
  // The file's number on its file system, as the system tells it.
  std::uint64_t fileNumberOf(const std::string& name) { return real.identifyPath(name).value.inode; }
};

struct StateFileCase {
  const char* what;
  std::optional<std::string> stateFile;  // none: there is no state file
  std::string selected;
  // Only a file that held more than the new line is cut: some file systems
  // refuse a cut that does not shrink the file.
  bool cut;
};

void PrintTo(const StateFileCase& c, std::ostream* out) { *out << c.what; }

class AdvanceRotationStateFile : public AdvanceRotation, public ::testing::WithParamInterface<StateFileCase> {};

// The rotation is A, B, AB; the rewritten file always holds the selection as
// its one line. An existing file is rewritten in place, so its owner, its
// mode and a lock held on it stay.
TEST_P(AdvanceRotationStateFile, ReadsTheFirstLineAndRewritesOneLine) {
  const StateFileCase& c = GetParam();
  std::optional<std::uint64_t> inodeBefore;
  if (c.stateFile) {
    scratch.write("CURRENT.SCN", *c.stateFile);
    inodeBefore = fileNumberOf("CURRENT.SCN");
  }
  std::string current;
  advanceRotation(files, configWith({"A", "B", "AB"}), current);
  EXPECT_EQ(current, c.selected);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.selected + "\r\n");
  EXPECT_EQ(host.callCount(HostCall::Truncate), c.cut ? 1 : 0);
  if (inodeBefore) {
    EXPECT_EQ(fileNumberOf("CURRENT.SCN"), *inodeBefore) << "the state file was replaced";
  }
  EXPECT_FALSE(files.isOpen(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvanceRotationStateFile,
    ::testing::Values(StateFileCase{"no state file", std::nullopt, "A", false},
                      StateFileCase{"an empty state file", "", "A", false},
                      StateFileCase{"only the first of several lines counts", "A\r\nB\r\nAB\r\n", "B", true},
                      StateFileCase{"a last line without an ending", "B", "AB", false},
                      StateFileCase{"an end-of-file mark ends the first line", "A\x1a" "B\r\n", "B", true},
                      StateFileCase{"a state file that begins with an end-of-file mark", "\x1a" "B\r\n", "A", true},
                      StateFileCase{"a trailing blank makes an unknown name, which stays", "A \r\n", "A ", false},
                      StateFileCase{"the last entry wraps to the first", "AB\r\n", "A", true},
                      StateFileCase{"an entry as long as the one before", "A\r\n", "B", false}),
    newsjuggle::testing::NamedByLabel());

// The first open (the one that makes sure the file exists) leaves an existing
// state file as it is, even one ending in an end-of-file mark, where an
// append would write.
TEST_F(AdvanceRotation, LeavesTheStateFileAsItWasWhenReadingItFails) {
  const std::string state = "B\r\n\x1a";
  scratch.write("CURRENT.SCN", state);
  host.fail({HostCall::OpenFile, "CURRENT.SCN", 2}, host::Condition::AccessRefused);
  std::string current;
  EXPECT_EQ(testing::raisedBy([&] { advanceRotation(files, configWith({"A", "B"}), current); }),
            ErrorNumber::PathFileAccessError);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), state);
  EXPECT_EQ(current, "") << "the error report names no entry yet";
}

TEST_F(AdvanceRotation, AFailedRewriteStillNamesTheSelectedEntry) {
  scratch.write("CURRENT.SCN", "A\r\n");
  host.fail({HostCall::OpenFile, "CURRENT.SCN", 3}, host::Condition::AccessRefused);
  std::string current;
  EXPECT_EQ(testing::raisedBy([&] { advanceRotation(files, configWith({"A", "B"}), current); }),
            ErrorNumber::PathFileAccessError);
  EXPECT_EQ(current, "B");
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "A\r\n");
}

struct FailedRewriteCase {
  const char* what;
  std::optional<std::string> stateFile;  // none: there is no state file
  testing::HostCall failing;
  std::size_t partialBytes;  // of a failing write, that reach the file
  std::string stateAfter;
};

void PrintTo(const FailedRewriteCase& c, std::ostream* out) { *out << c.what; }

class AdvanceRotationFailedRewrite : public AdvanceRotation,
                                     public ::testing::WithParamInterface<FailedRewriteCase> {};

// The rotation is A, B, LONGER. A rewrite that fails leaves the state file
// holding what it held.
TEST_P(AdvanceRotationFailedRewrite, KeepsTheEntryTheFileHeld) {
  const FailedRewriteCase& c = GetParam();
  if (c.stateFile) scratch.write("CURRENT.SCN", *c.stateFile);
  host.fail({c.failing, "CURRENT.SCN"}, host::Condition::NoSpace, c.partialBytes);
  std::string current;
  EXPECT_EQ(testing::raisedBy([&] { advanceRotation(files, configWith({"A", "B", "LONGER"}), current); }),
            ErrorNumber::DiskFull);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.stateAfter);
  EXPECT_FALSE(files.isOpen(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvanceRotationFailedRewrite,
    ::testing::Values(
        FailedRewriteCase{"nothing written, as under a file-size limit of 0", "A\r\n", HostCall::Write, 0, "A\r\n"},
        FailedRewriteCase{"a longer entry written in part", "B\r\n", HostCall::Write, 5, "B\r\n"},
        FailedRewriteCase{"a longer entry written as far as the old end", "B\r\n", HostCall::Write, 3, "B\r\n"},
        FailedRewriteCase{"a longer entry written one byte past the old end", "B\r\n", HostCall::Write, 4,
                          "B\r\n"},
        FailedRewriteCase{"an entry as long as the old one written but for its last byte", "A\r\n",
                          HostCall::Write, 2, "A\r\n"},
        FailedRewriteCase{"a longer entry over several lines written in part", "B\r\nA\r\n", HostCall::Write, 4,
                          "B\r\nA\r\n"},
        FailedRewriteCase{"a shorter entry written in part", "LONGER\r\n", HostCall::Write, 1, "LONGER\r\n"},
        FailedRewriteCase{"a new state file", std::nullopt, HostCall::Write, 1, ""},
        FailedRewriteCase{"the old rest not cut away after the new entry", "LONGER\r\nB\r\n",
                          HostCall::Truncate, 0, "LONGER\r\nB\r\n"}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
