// -C DIR and --directory=DIR of the built program: a run and a check start
// in the directory named, as if started there; a directory that cannot be
// entered, or an option without one, is a usage error that touches nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/case_names.h"
#include "support/scratch_directory.h"
#include "tool_options.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kConfig[] = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n";
// What a run that rotates the news directory adds there.
const std::vector<std::string> kRotated = {"news/BBSNEWS.ANS", "news/BBSNEWS.ASC", "news/CURRENT.SCN"};

// Every file below the root by its relative path, with its bytes.
std::map<std::string, std::string> filesBelow(const testing::ScratchDirectory& scratch) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path())) {
    if (!entry.is_regular_file()) continue;
    fs::path name = fs::relative(entry.path(), scratch.path());
    files[name.generic_string()] = scratch.read(name);
  }
  return files;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct StartCase {
  const char* what;
  // {SCRATCH} stands for the scratch directory, {NEWS} for the news
  // directory in it; the program starts in the directory "start" beside it.
  std::vector<std::string> arguments;
  int status;
  // A line of the output, or the whole output for the usage errors.
  std::string shows;
  bool rotates = false;
  // The news directory may not be searched by the user the program runs as.
  bool unsearchable = false;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class NewsAndStart : public ::testing::Test {
 protected:
  // The news directory, and a rotation of its own where the program is
  // started, which a run that read or wrote there would show or move on,
  // and whose check would miss the second entry.
  void SetUp() override {
    for (const std::string directory : {"news", "start"}) {
      scratch.write(directory + "/NEWS.CFG", kConfig);
      scratch.write(directory + "/WEEKLY.ASC", directory + " weekly mono\r\n");
      scratch.write(directory + "/WEEKLY.ANS", directory + " weekly ansi\r\n");
    }
    scratch.write("news/EVENTS.ASC", "news events mono\r\n");
    scratch.write("news/EVENTS.ANS", "news events ansi\r\n");
  }

  std::string placed(const std::string& text) const {
    return replaced(replaced(text, "{NEWS}", (scratch.path() / "news").string()), "{SCRATCH}",
                    scratch.path().string());
  }

  testing::ScratchDirectory scratch;
};

class StartDirectory : public NewsAndStart, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartDirectory, StartsThereOrTouchesNothing) {
  const StartCase& c = GetParam();
  testing::BinaryStart how;
  const fs::path news = scratch.path() / "news";
  if (c.unsearchable) {
    how.user = testing::userBoundByPermissions();
    if (how.user) {
      if (std::optional<std::string> why = testing::whyUserCannotStartTheProgram(*how.user)) GTEST_SKIP() << *why;
      // The user may reach the news directory, but not search it.
      fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
  }
  std::map<std::string, std::string> before = filesBelow(scratch);
  if (c.unsearchable) fs::permissions(news, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(placed(argument));

  testing::BinaryRun run =
      testing::runBinary(testing::newsjuggleBinary(), {arguments, {}, scratch.path() / "start", 10s}, how);
  if (c.unsearchable) fs::permissions(news, fs::perms::owner_all);

  ASSERT_FALSE(run.timedOut) << "the program hung";
  EXPECT_EQ(run.exitStatus, c.status) << run.output;
  const std::string shows = placed(c.shows);
  if (c.status == 2) {
    EXPECT_EQ(run.output, shows);
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
  } else {
    EXPECT_NE(run.output.find(shows), std::string::npos) << run.output;
  }
  std::map<std::string, std::string> after = filesBelow(scratch);
  if (c.rotates) {
    EXPECT_EQ(after["news/CURRENT.SCN"], "WEEKLY\r\n");
    EXPECT_EQ(after["news/BBSNEWS.ASC"], "news weekly mono\r\n");
    for (const std::string& name : kRotated) after.erase(name);
  }
  EXPECT_EQ(after, before) << "a file outside the news directory, or one the run does not write, changed";
}

// A check started as a board's user in a directory that user may not
// search (root's home, say) names that as the cause, for a configuration
// named there and for CURRENT.SCN beside one named by its whole path.
TEST(CheckInAnUnsearchableStart, NamesTheDirectoryAsTheCause) {
  testing::BinaryStart how;
  how.user = testing::userBoundByPermissions();
  if (!how.user) GTEST_SKIP() << "only root can start the check as another user in a directory of its own";
  if (std::optional<std::string> why = testing::whyUserCannotStartTheProgram(*how.user)) GTEST_SKIP() << *why;
  // A short name, which every part of a DOS name can hold.
  testing::ScratchDirectory scratch{"NJ"};
  for (const std::string directory : {"NEWS", "START"}) {
    scratch.write(directory + "/NEWS.CFG", kConfig);
    scratch.write(directory + "/WEEKLY.ASC", "weekly mono\r\n");
    scratch.write(directory + "/WEEKLY.ANS", "weekly ansi\r\n");
  }
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(scratch.path() / "START", fs::perms::owner_all);
  const std::string cause = "its directory cannot be searched by the user this check runs as";
  for (const std::string& name : {std::string("NEWS.CFG"), (scratch.path() / "NEWS" / "NEWS.CFG").string()}) {
    SCOPED_TRACE(name);
    testing::BinaryRun run =
        testing::runBinary(testing::newsjuggleBinary(), {{"--check", name}, {}, scratch.path() / "START", 10s}, how);
    ASSERT_FALSE(run.timedOut) << "the check hung";
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find(cause), std::string::npos) << run.output;
  }
}

const std::string kNoSuchDirectory =
    "newsjuggle: cannot start in {SCRATCH}/missing: there is no such directory. Give -C the news directory, the one "
    "that holds the configuration and CURRENT.SCN.\n";
const std::string kNoDirectoryNamed =
    "newsjuggle: -C or --directory= names no directory: write the news directory after -C or after the equals sign, "
    "as in newsjuggle -C /srv/bbs/news NEWS.CFG.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartDirectory,
    ::testing::Values(
        StartCase{"run", {"-C", "{NEWS}", "NEWS.CFG"}, 0, "news weekly mono\r\n", true},
        StartCase{"run with the long option", {"--directory={NEWS}", "news.cfg"}, 0, "news weekly mono\r\n", true},
        StartCase{"run in a relative directory", {"-C", "../news", "NEWS.CFG"}, 0, "news weekly ansi\r\n", true},
        StartCase{"run given twice, the second from the first", {"-C", "{SCRATCH}", "--directory=news", "NEWS.CFG"},
                  0, "news weekly mono\r\n", true},
        StartCase{"check",
                  {"-C", "{NEWS}", "--check", "NEWS.CFG"},
                  0,
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS "
                  "over BBSNEWS.ANS; names without a directory are looked up in {NEWS}\n"},
        StartCase{"missing directory", {"-C", "{SCRATCH}/missing", "NEWS.CFG"}, 2, kNoSuchDirectory},
        StartCase{"check in a missing directory", {"-C", "{SCRATCH}/missing", "--check", "NEWS.CFG"}, 2,
                  kNoSuchDirectory},
        StartCase{"second directory missing", {"-C", "{NEWS}", "-C", "missing", "NEWS.CFG"}, 2,
                  "newsjuggle: cannot start in missing: there is no such directory. Give -C the news directory, the "
                  "one that holds the configuration and CURRENT.SCN.\n"},
        StartCase{"directory that is a file", {"-C", "{NEWS}/NEWS.CFG", "NEWS.CFG"}, 2,
                  "newsjuggle: cannot start in {NEWS}/NEWS.CFG: it is a file, not a directory. Give -C the directory "
                  "that holds the configuration and CURRENT.SCN.\n"},
        StartCase{"directory without search permission", {"-C", "{NEWS}", "NEWS.CFG"}, 2,
                  "newsjuggle: cannot start in {NEWS}: the user this runs as may not enter it. Run as the board's "
                  "user, or let that user search the directory and every directory above it.\n",
                  false, true},
        StartCase{"long option with an empty value", {"--directory=", "NEWS.CFG"}, 2, kNoDirectoryNamed},
        StartCase{"option without its directory", {"-C"}, 2, kNoDirectoryNamed}),
    newsjuggle::testing::NamedByLabel());

// An option after the name is refused as the other options after it are:
// why and the synopsis on standard error, and no directory entered or file touched.
TEST_F(NewsAndStart, AnOptionAfterTheNameIsNoRun) {
  std::map<std::string, std::string> before = filesBelow(scratch);
  for (const std::string& option : {std::string("-C"), std::string("--directory=") + placed("{NEWS}")}) {
    SCOPED_TRACE(option);
    std::vector<std::string> arguments = {"NEWS.CFG", option};
    if (option == "-C") arguments.push_back(placed("{NEWS}"));
    testing::BinaryRun run =
        testing::runBinary(testing::newsjuggleBinary(), {arguments, {}, scratch.path() / "start", 10s});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, optionAfterNameText());
  }
  EXPECT_EQ(filesBelow(scratch), before);
}

}  // namespace
}  // namespace newsjuggle
