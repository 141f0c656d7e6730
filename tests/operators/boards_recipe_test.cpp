// The recipes of docs/boards.md, as they stand there: the script every
// Linux scheduler runs, started as ENiGMA½'s event runs it, from a directory
// that is not the news directory, rotates the news directory, logs each
// night and hands a failed night's status on; started as WWIV's and
// Synchronet's events start it, it puts the night's news into the files
// those boards show, through the page's target lines as written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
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

std::string_view trimmed(std::string_view text, std::string_view strip = " ") {
  std::size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

// The value of a key in the fenced ini block after the marker line, without
// its comment.
std::string iniValue(std::string_view marker, std::string_view key) {
  for (const std::string& line : blockAfter(marker)) {
    if (!line.starts_with(key) || line.find('=') == std::string::npos) continue;
    std::string_view value = std::string_view(line).substr(line.find('=') + 1);
    return std::string(trimmed(value.substr(0, value.find(';'))));
  }
  ADD_FAILURE() << "no " << key << " in the block marked " << marker;
  return {};
}

// The value of a setting in the page's tables: the second cell of the row
// whose first cell names it, without its backquotes.
std::string tableValue(std::string_view setting) {
  std::istringstream page(fileText(NEWSJUGGLE_BOARDS));
  const std::string row = "| " + std::string(setting) + " |";
  for (std::string line; std::getline(page, line);) {
    if (!line.starts_with(row)) continue;
    std::string_view cells = std::string_view(line).substr(row.size());
    return std::string(trimmed(cells.substr(0, cells.find('|')), " `"));
  }
  ADD_FAILURE() << "no table row for " << setting;
  return {};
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

  // The configuration the page's tests use, with these two target lines.
  void configureTargets(const std::string& ansi, const std::string& mono) const {
    scratch.write("news/NEWS.CFG", ansi + "\r\n" + mono + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n");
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

// A board whose event starts the script, as the board's own source lays out
// its folder and starts the event there.
struct BoardEvent {
  const char* name;
  // The board's folder as the page's target lines spell it.
  std::string_view folder;
  std::string_view targetLines;
  // The shell the board starts its event's command line with.
  const char* shell;
  // The event's command line and the directory it starts in, as the page
  // configures them.
  std::string (*commandLine)();
  std::string (*startDirectory)();
  // The ANSI and the mono file the board shows, and the files it has before
  // the first night, below its folder.
  std::string shownAnsi;
  std::string shownMono;
  std::vector<std::string> shipped;
};

std::ostream& operator<<(std::ostream& out, const BoardEvent& board) { return out << board.name; }

const BoardEvent kBoardEvents[] = {
    // WWIV's begin-day event: run with /bin/bash -c in the BBS folder; the
    // welcome screen it shows before a login is gfiles/welcome.
    {"WWIV", "/wwiv", "<!-- WWIV: target lines -->", "/bin/bash",
     [] { return iniValue("<!-- WWIV: wwiv.ini -->", "BEGINDAY_CMD"); }, [] { return std::string("/wwiv"); },
     "gfiles/welcome.ans", "gfiles/welcome.msg", {"gfiles/welcome.ans", "gfiles/welcome.msg", "wwiv.ini"}},
    // Synchronet's timed event with Use Shell: run with /bin/sh -c in its
    // Start-up Directory; logon.js shows text/menu/logon1 once it exists.
    {"Synchronet", "/sbbs", "<!-- Synchronet: target lines -->", "/bin/sh", [] { return tableValue("Command Line"); },
     [] { return tableValue("Start-up Directory"); }, "text/menu/logon1.ans", "text/menu/logon1.asc",
     {"text/menu/logon.asc"}},
};

class BoardsDisplayFiles : public BoardsRecipe, public ::testing::WithParamInterface<BoardEvent> {
 protected:
  // A path of the page, in this scratch directory: the script, the news
  // directory and the board's folder.
  std::string onScratch(std::string text, const fs::path& script) const {
    text = replaced(text, "/srv/bbs/juggle-news", script.string());
    text = replaced(text, "/srv/bbs/news", (scratch.path() / "news").string());
    return replaced(text, GetParam().folder, board().string());
  }
  fs::path board() const { return scratch.path() / std::string(GetParam().folder.substr(1)); }

  // Every file below the board's folder.
  std::set<std::string> boardFiles() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(board())) {
      if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(board()).string());
    }
    return files;
  }
};

TEST_P(BoardsDisplayFiles, TheBoardsEventPutsTheNightsNewsIntoTheFilesTheBoardShows) {
  const BoardEvent& event = GetParam();
  if (::access(event.shell, X_OK) != 0) GTEST_SKIP() << event.shell << " is not installed";
  for (const std::string& file : event.shipped) scratch.write(board() / file, "the board's own " + file + "\r\n");
  // The target lines as the page writes them, the board's folder reached
  // from the news directory, so that each part they spell is shaped.
  std::vector<std::string> targets = blockAfter(event.targetLines);
  ASSERT_EQ(targets.size(), 2u) << "two target lines, the ANSI one first";
  for (std::string& target : targets) {
    ASSERT_TRUE(target.starts_with(std::string(event.folder) + "/")) << target;
    target = "../" + target.substr(1);
  }
  configureTargets(targets[0], targets[1]);
  const fs::path script = savedScript();
  std::string command = event.commandLine();
  ASSERT_EQ(command, "/srv/bbs/juggle-news") << "the event runs the page's script";

  const BinaryRunOptions night{{"-c", onScratch(command, script)}, {"PATH=/usr/bin:/bin"},
                               onScratch(event.startDirectory(), script), 30s};
  BinaryRun ran = runBinary(event.shell, night);
  EXPECT_EQ(ran.exitStatus, 0) << ran.output << fileText(scratch.path() / "log/newsjuggle.log");
  EXPECT_EQ(ran.output, "") << "everything goes to the log";
  EXPECT_EQ(fileText(board() / event.shownAnsi), "WEEKLY ansi\r\n");
  EXPECT_EQ(fileText(board() / event.shownMono), "WEEKLY mono\r\n");
  std::set<std::string> expected(event.shipped.begin(), event.shipped.end());
  expected.insert({event.shownAnsi, event.shownMono});
  EXPECT_EQ(boardFiles(), expected) << "the board's folder holds other files than those it ships and shows";
  for (const std::string& file : event.shipped) {
    if (file == event.shownAnsi || file == event.shownMono) continue;
    EXPECT_EQ(fileText(board() / file), "the board's own " + file + "\r\n") << file;
  }
}

INSTANTIATE_TEST_SUITE_P(WwivAndSynchronet, BoardsDisplayFiles, ::testing::ValuesIn(kBoardEvents),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace newsjuggle::testing
