// The recipes of docs/boards.md, as they stand there: the script every
// Linux scheduler runs, started as ENiGMA½'s event runs it, from a directory
// that is not the news directory, rotates the news directory, logs each
// night and hands a failed night's status on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/binary_run.h"
#include "support/document_blocks.h"
#include "support/scratch_directory.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kExecuteAction = "action: @execute:";
const std::string kClosingRule = "\r\n" + std::string(69, '=') + "\r\n";

// The lines of the fenced block after the marker line.
std::vector<std::string> blockAfter(std::string_view marker) { return fencedBlockAfter(NEWSJUGGLE_BOARDS, marker); }

std::string replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The command line that starts the program under test, as a shell reads it.
std::string programAsTyped() {
  std::string typed;
  for (const std::string& word : commandLine(newsjuggleBinary(), {})) typed += (typed.empty() ? "" : " ") + word;
  return typed;
}

class BoardsRecipe : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.write("news/NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n");
    for (const std::string entry : {"WEEKLY", "EVENTS"}) {
      scratch.write("news/" + entry + ".ASC", entry + " mono\r\n");
      scratch.write("news/" + entry + ".ANS", entry + " ansi\r\n");
    }
    fs::create_directories(scratch.path() / "log");
    fs::create_directories(scratch.path() / "elsewhere");
  }

  // The page's script, with the paths of this scratch directory in place of
  // the board's, saved executable; returns the path it was saved at.
  fs::path savedScript() const {
    std::string script;
    for (const std::string& line : blockAfter("<!-- boards: /srv/bbs/juggle-news -->")) script += line + "\n";
    script = replaced(script, "/usr/bin/newsjuggle", programAsTyped());
    script = replaced(script, "/srv/bbs/news", (scratch.path() / "news").string());
    script = replaced(script, "/srv/bbs/log/newsjuggle.log", (scratch.path() / "log/newsjuggle.log").string());
    scratch.write("juggle-news", script);
    ::chmod((scratch.path() / "juggle-news").c_str(), 0755);
    return scratch.path() / "juggle-news";
  }

  ScratchDirectory scratch;
};

TEST_F(BoardsRecipe, EnigmasEventRunsTheScriptFromAnyDirectoryAndTheNewsDirectoryRotates) {
  std::string program;
  for (const std::string& line : blockAfter("<!-- ENiGMA½: config.hjson -->")) {
    std::size_t at = line.find(kExecuteAction);
    if (at != std::string::npos) program = line.substr(at + kExecuteAction.size());
  }
  ASSERT_EQ(program, "/srv/bbs/juggle-news") << "the event runs the page's script";
  const fs::path script = savedScript();
  // ENiGMA½'s event, as a scheduler that sets no working directory and
  // hands over no environment of the board's own starts it.
  const BinaryRunOptions event{{}, {"PATH=/usr/bin:/bin"}, scratch.path() / "elsewhere", 30s};

  BinaryRun night = runBinary(script, event);
  EXPECT_EQ(night.exitStatus, 0) << fileText(scratch.path() / "log/newsjuggle.log");
  EXPECT_EQ(scratch.read("news/CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_EQ(scratch.read("news/BBSNEWS.ANS"), "WEEKLY ansi\r\n");
  EXPECT_EQ(night.output, "") << "everything goes to the log";
  const std::string log = fileText(scratch.path() / "log/newsjuggle.log");
  EXPECT_NE(log.find("WEEKLY mono\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(kClosingRule), std::string::npos) << log;

  // A night whose news file is missing ends in the advice, and says so by
  // its status.
  fs::remove(scratch.path() / "news/EVENTS.ASC");
  BinaryRun failed = runBinary(script, event);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(scratch.read("news/CURRENT.SCN"), "EVENTS\r\n");
  const std::string both = fileText(scratch.path() / "log/newsjuggle.log");
  EXPECT_TRUE(both.starts_with(log)) << "the log is appended to";
  EXPECT_NE(both.find("SORRY THERE SEEMS TO BE AN ERROR!", log.size()), std::string::npos) << both;
  EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere")) << "the start directory was written";
}

}  // namespace
}  // namespace newsjuggle::testing
