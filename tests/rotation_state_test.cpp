#include "rotation_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/posix_host.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"

namespace newsjuggle {
namespace {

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
        SelectionCase{"no entries keep any state", {}, "X", {"X"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(SelectNextEntry, WrapsAfterTheFortiethEntry) {
  std::vector<std::string> entries;
  for (int i = 1; i <= kEntrySlots; ++i) entries.push_back("E" + std::to_string(i));
  EXPECT_EQ(selectNextEntry(configWith(entries), "E40"), "E1");
  EXPECT_EQ(selectNextEntry(configWith(entries), "E39"), "E40");
}

class AdvanceRotation : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;
  dos::PosixHost real{nullptr};
  testing::FaultInjectingHost host{real};
  FileTable files{host};
};

TEST_F(AdvanceRotation, WritesOneLineNamingTheNextEntry) {
  scratch.write("CURRENT.SCN", "A\r\nB\r\nC\r\n");
  std::string current;
  advanceRotation(files, configWith({"A", "B"}), current);
  EXPECT_EQ(current, "B");
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "B\r\n");
}

TEST_F(AdvanceRotation, CreatesAMissingStateFile) {
  std::string current;
  advanceRotation(files, configWith({"A", "B"}), current);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "A\r\n");
}

}  // namespace
}  // namespace newsjuggle
