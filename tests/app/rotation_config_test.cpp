#include "rotation_config.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "system_host.h"
#include "testkit/raised_error.h"
#include "support/scratch_directory.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using Header = std::array<std::string, 4>;  // ANSI target, mono target, ANSI suffix, mono suffix

const std::string kHeader = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\n";
const Header kHeaderFields{"BBSNEWS.ANS", "BBSNEWS.ASC", ".ANS", ".ASC"};

std::string numberedEntryLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "E" + std::to_string(i) + "\r\n";
  return lines;
}

std::vector<std::string> numberedEntries(int count) {
  std::vector<std::string> entries;
  for (int i = 1; i <= count; ++i) entries.push_back("E" + std::to_string(i));
  return entries;
}

struct LoadCase {
  const char* what;
  std::string bytes;
  Header header;
  std::vector<std::string> entries;
  std::optional<ErrorNumber> failure;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

class LoadRotationConfig : public ::testing::TestWithParam<LoadCase> {
 protected:
  testing::ScratchDirectory scratch;
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  FileTable files{*system};
};

TEST_P(LoadRotationConfig, FillsTheFieldsLineByLine) {
  const LoadCase& c = GetParam();
  scratch.write("NEWS.CFG", c.bytes);
  RotationConfig config;
  EXPECT_EQ(testing::raisedBy([&] { loadRotationConfig(files, "news.cfg", config); }), c.failure);
  EXPECT_EQ((Header{config.currentAnsiFile, config.currentMonoFile, config.ansiSuffix, config.monoSuffix}), c.header);
  ASSERT_EQ(config.entryCount, static_cast<int>(c.entries.size()));
  for (int slot = 1; slot <= kEntrySlots + 1; ++slot) {
    std::string expected = slot <= config.entryCount ? c.entries[static_cast<std::size_t>(slot - 1)] : "";
    EXPECT_EQ(config.entry(slot), expected) << "slot " << slot;
  }
  EXPECT_EQ(scratch.read("NEWS.CFG"), c.bytes) << "the configuration is only read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRotationConfig,
    ::testing::Values(
        LoadCase{"exactly four lines give no entries", kHeader, kHeaderFields, {}, {}},
        LoadCase{"entries in order", kHeader + "WEEKLY\r\nEVENTS\r\nDOORS\r\n", kHeaderFields,
                 {"WEEKLY", "EVENTS", "DOORS"}, {}},
        LoadCase{"a last line without an ending is an entry", kHeader + "A\r\nB", kHeaderFields, {"A", "B"}, {}},
        LoadCase{"an empty last line is an empty entry", kHeader + "A\r\n\r\n", kHeaderFields, {"A", ""}, {}},
        LoadCase{"a trailing end-of-file mark adds no entry", kHeader + "A\r\n\x1a" "B\r\n", kHeaderFields, {"A"}, {}},
        LoadCase{"blank lines among the entries are entries", kHeader + "A\r\n\r\nB\r\n", kHeaderFields,
                 {"A", "", "B"}, {}},
        LoadCase{"blanks, case, commas and quotes are kept",
                 " news.ans \r\n\"MONO\",X\r\n .ans\r\n\t.asc \r\n  weekly \r\n", Header{" news.ans ", "\"MONO\",X", " .ans", "\t.asc "},
                 {"  weekly "}, {}},
        LoadCase{"a lone carriage return ends a line", "A\rM\r.ANS\r.ASC\rE\r", Header{"A", "M", ".ANS", ".ASC"}, {"E"}, {}},
        LoadCase{"forty entries fill every slot", kHeader + numberedEntryLines(40), kHeaderFields, numberedEntries(40), {}},
        LoadCase{"forty entries and an end-of-file mark", kHeader + numberedEntryLines(40) + "\x1a", kHeaderFields,
                 numberedEntries(40), {}},
        LoadCase{"a forty-first entry is refused", kHeader + numberedEntryLines(41), kHeaderFields, numberedEntries(40),
                 ErrorNumber::SubscriptOutOfRange},
        LoadCase{"an empty line after forty entries is a forty-first", kHeader + numberedEntryLines(40) + "\r\n",
                 kHeaderFields, numberedEntries(40), ErrorNumber::SubscriptOutOfRange},
        // The configuration is read 512 bytes at a time.
        LoadCase{"a file of exactly one buffer", kHeader + "WEEKLY\r\n" + std::string(464, 'X') + "\r\n", kHeaderFields,
                 {"WEEKLY", std::string(464, 'X')}, {}},
        LoadCase{"a file one byte past one buffer", kHeader + "WEEKLY\r\n" + std::string(465, 'X') + "\r\n",
                 kHeaderFields, {"WEEKLY", std::string(465, 'X')}, {}},
        LoadCase{"a short file keeps the fields read", "A\r\nM\r\n", Header{"A", "M", "", ""}, {},
                 ErrorNumber::InputPastEndOfFile},
        LoadCase{"an empty file", "", Header{}, {}, ErrorNumber::InputPastEndOfFile},
        LoadCase{"line feeds only read as one line", "A\nM\n.ANS\n.ASC\nE\n", Header{"A\nM\n.ANS\n.ASC\nE\n", "", "", ""},
                 {}, ErrorNumber::InputPastEndOfFile}),
    newsjuggle::testing::NamedByLabel());

TEST(LoadRotationConfigOpen, AMissingFileLeavesEverythingEmpty) {
  testing::ScratchDirectory scratch;
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  FileTable files{*system};
  RotationConfig config;
  EXPECT_EQ(testing::raisedBy([&] { loadRotationConfig(files, "NEWS.CFG", config); }), ErrorNumber::FileNotFound);
  EXPECT_EQ(config.currentAnsiFile, "");
  EXPECT_EQ(config.entryCount, 0);
  EXPECT_FALSE(files.isOpen(1));
}

TEST(LoadRotationConfigOpen, ClosesTheFileAfterLoading) {
  testing::ScratchDirectory scratch;
  scratch.write("NEWS.CFG", kHeader + "A\r\n");
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  FileTable files{*system};
  RotationConfig config;
  loadRotationConfig(files, "NEWS.CFG", config);
  EXPECT_FALSE(files.isOpen(1));
}

}  // namespace
}  // namespace newsjuggle
