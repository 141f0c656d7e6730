#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "config_check.h"
#include "support/case_names.h"
#include "support/scratch_files_test.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// The findings whose texts are Windows' own: where cmd.exe has no command
// that mends the file, the words that say how, and the commands of cmd.exe
// where it has one. Each row lays its files out in a scratch directory and
// checks them through the Windows host; the whole report must be as
// written, {START} standing for the directory the check runs in.
struct WindowsFindingCase {
  const char* what;
  std::function<void(const ScratchDirectory&, testing::FaultInjectingHost&)> arrange;
  std::string configName;
  std::string report;
  int status;
};

void PrintTo(const WindowsFindingCase& c, std::ostream* out) { *out << c.what; }

const std::string kHeader = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\n";

const std::string kTonight =
    "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS over "
    "BBSNEWS.ANS; names without a directory are looked up in {START}\r\n";
const std::string kNoSelection =
    "NEWS.CFG: note: the next run ends in the advice before it selects an entry; names without a directory are "
    "looked up in {START}\r\n";

std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), value);
    at += value.size();
  }
  return text;
}

// What the check says of WEEKLY's news, missing from the start directory.
std::string newsMissing(const std::string& configName) {
  std::string missing;
  for (const char* file : {"mono news file WEEKLY.ASC", "ANSI news file WEEKLY.ANS"}) {
    missing += configName + ":5: error: " + file + " of entry WEEKLY does not exist; make it, or name the file meant "
               "(no command is given, as which is meant is the operator's to know)\r\n";
  }
  return missing;
}

// CURRENT.SCN made a hard link to the file, the link Windows makes.
void linkStateTo(const ScratchDirectory& s, const std::string& name) {
  fs::create_hard_link(s.path() / name, s.path() / "CURRENT.SCN");
}

// The configuration and the news moved into a directory below the start
// directory, where the run does not look for the news.
void moveInto(const ScratchDirectory& s, const std::string& directory) {
  fs::create_directories(s.path() / directory);
  for (const char* name : {"NEWS.CFG", "WEEKLY.ASC", "WEEKLY.ANS"}) {
    fs::rename(s.path() / name, s.path() / directory / name);
  }
}

class WindowsFindings : public testing::ScratchFilesTest,
                        public ::testing::WithParamInterface<WindowsFindingCase> {
 protected:
  void SetUp() override {
    scratch.write("NEWS.CFG", kHeader + "WEEKLY\r\n");
    scratch.write("WEEKLY.ASC", "MONO\r\n");
    scratch.write("WEEKLY.ANS", "ANSI\r\n");
  }
};

TEST_P(WindowsFindings, TellTheCureCmdExeHasOrTheWordsForIt) {
  const WindowsFindingCase& c = GetParam();
  c.arrange(scratch, host);
  EXPECT_EQ(checkConfiguration(host, c.configName), c.status);
  EXPECT_EQ(host.console(), replaced(c.report, "{START}", fs::current_path().string()));
}

const std::string kLongLineOfLineFeeds(40000, '\n');

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowsFindings,
    ::testing::Values(
        // The configuration saved in a form the run cannot read.
        WindowsFindingCase{"a configuration with line feeds only",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\nBBSNEWS.ASC\n.ANS\n.ASC\nWEEKLY\n"); },
              "NEWS.CFG",
              "NEWS.CFG: error: its lines end in a line feed alone, so a run reads fewer than four lines (ANSI "
              "target, mono target, ANSI suffix, mono suffix); save it once with CR LF line ends (cmd.exe has no "
              "command that converts them)\r\n" + kNoSelection,
              1},
        WindowsFindingCase{"a configuration converted twice",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\r\nBBSNEWS.ASC\r\r\n.ANS\r\r\n.ASC\r\r\nWEEKLY\r\r\n");
              },
              "NEWS.CFG",
              "NEWS.CFG:1: error: its lines end in CR CR LF, as after converting it twice, so an empty line follows "
              "each; save it once with CR LF line ends (cmd.exe has no command that converts them)\r\n"
              "NEWS.CFG: note: the next run ends in the advice; names without a directory are looked up in "
              "{START}\r\n",
              1},
        WindowsFindingCase{"a configuration that begins with a UTF-8 byte-order mark",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "\xEF\xBB\xBF" + kHeader + "WEEKLY\r\n"); },
              "NEWS.CFG",
              "NEWS.CFG:1: error: begins with a UTF-8 byte-order mark, \\xEF\\xBB\\xBF, which becomes part of the "
              "ANSI target's name; save the file without it (as ANSI, or UTF-8 without BOM), as cmd.exe has no "
              "command that removes it\r\n"
              "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS "
              "over \\xEF\\xBB\\xBFBBSNEWS.ANS; names without a directory are looked up in {START}\r\n",
              1},
        // News saved in a form the board does not show as drawn.
        WindowsFindingCase{"news with line feeds only",
              [](const auto& s, auto&) { s.write("WEEKLY.ASC", "MONO\nMORE\n"); },
              "NEWS.CFG",
              "NEWS.CFG:5: warning: mono news file WEEKLY.ASC of entry WEEKLY: its lines end in a line feed alone, "
              "so it is copied as one line; save it once with CR LF line ends (cmd.exe has no command that converts "
              "them)\r\n" + kTonight,
              0},
        WindowsFindingCase{"news whose line feeds make a line too long",
              [](const auto& s, auto&) { s.write("WEEKLY.ASC", kLongLineOfLineFeeds); },
              "NEWS.CFG",
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY has a line of 32,767 bytes or more, as "
              "its lines end in a line feed alone; save it once with CR LF line ends (cmd.exe has no command that "
              "converts them)\r\n" + kTonight,
              1},
        WindowsFindingCase{"news converted twice",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "ANSI\r\r\nMORE\r\r\n"); },
              "NEWS.CFG",
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: its lines end in CR CR LF, as after "
              "converting it twice, so the copy puts an empty line after each; save it once with CR LF line ends "
              "(cmd.exe has no command that converts them)\r\n" + kTonight,
              0},
        WindowsFindingCase{"news that begins with a UTF-8 byte-order mark",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "\xEF\xBB\xBF" "ANSI\r\n"); },
              "NEWS.CFG",
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: it begins with a UTF-8 byte-order "
              "mark, \\xEF\\xBB\\xBF, which the board shows as three characters before the art; save it again "
              "without the mark, in code page 437, as cmd.exe has no command that removes it\r\n" + kTonight,
              0},
        WindowsFindingCase{"news saved as UTF-8",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "\xE2\x96\x88 ANSI\r\n"); },
              "NEWS.CFG",
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: it is saved as UTF-8, where the "
              "board shows code page 437, so each character beyond ASCII shows as two or three others; save it "
              "again in code page 437 (OEM United States), as cmd.exe has no command that converts it\r\n" +
                  kTonight,
              0},
        WindowsFindingCase{"news saved as UTF-8 with a byte-order mark",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "\xEF\xBB\xBF\xE2\x96\x88 ANSI\r\n"); },
              "NEWS.CFG",
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: it is saved as UTF-8 with a "
              "byte-order mark, \\xEF\\xBB\\xBF, where the board shows code page 437, so the mark and each "
              "character beyond ASCII show as two or three others; save it again in code page 437 (OEM United "
              "States), as cmd.exe has no command that converts it\r\n" + kTonight,
              0},
        // CURRENT.SCN that is a file the rotation reads: cmd.exe's commands
        // give each its own file, or words where none can name it.
        WindowsFindingCase{"the configuration saved as CURRENT.SCN",
              [](const auto& s, auto&) { fs::rename(s.path() / "NEWS.CFG", s.path() / "CURRENT.SCN"); },
              "CURRENT.SCN",
              "CURRENT.SCN: error: is the configuration CURRENT.SCN itself, by its own name; a run refuses to write "
              "the rotation's state over the file it reads, and ends in the advice; `move CURRENT.SCN NEWS.CFG` "
              "gives the configuration a name of its own, to give the run in place of CURRENT.SCN\r\n"
              "CURRENT.SCN: note: the next run ends in the advice before it selects an entry; names without a "
              "directory are looked up in {START}\r\n",
              1},
        WindowsFindingCase{"CURRENT.SCN a hard link to the configuration",
              [](const auto& s, auto&) { linkStateTo(s, "NEWS.CFG"); },
              "NEWS.CFG",
              "CURRENT.SCN: error: is the configuration NEWS.CFG itself, through a link or another spelling; a run "
              "refuses to write the rotation's state over the file it reads, and ends in the advice; `copy NEWS.CFG "
              "NEWS.CFG.new && move /y NEWS.CFG.new NEWS.CFG && del CURRENT.SCN` gives the configuration a file of "
              "its own, and the rotation starts over at the first entry\r\n" + kNoSelection,
              1},
        WindowsFindingCase{"CURRENT.SCN a hard link to a news file",
              [](const auto& s, auto&) { linkStateTo(s, "WEEKLY.ASC"); },
              "NEWS.CFG",
              "CURRENT.SCN: error: is mono news file WEEKLY.ASC of entry WEEKLY on line 5, through a link or another "
              "spelling; a run refuses to write the rotation's state over a file it reads, and ends in the advice; "
              "`copy WEEKLY.ASC WEEKLY.ASC.new && move /y WEEKLY.ASC.new WEEKLY.ASC && del CURRENT.SCN` gives the "
              "news file a file of its own, and the rotation starts over at the first entry\r\n" + kNoSelection,
              1},
        WindowsFindingCase{"CURRENT.SCN a hard link to a news file with a % in its name",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", kHeader + "N%OS%\r\n");
                s.write("N%OS%.ASC", "MONO\r\n");
                s.write("N%OS%.ANS", "ANSI\r\n");
                linkStateTo(s, "N%OS%.ASC");
              },
              "NEWS.CFG",
              "CURRENT.SCN: error: is mono news file N%OS%.ASC of entry N%OS% on line 5, through a link or another "
              "spelling; a run refuses to write the rotation's state over a file it reads, and ends in the advice; "
              "cmd.exe reads the % in N%OS%.ASC even within quotes, so no command names it as it stands: in "
              "Explorer, copy that file, put the copy in its place and delete CURRENT.SCN\r\n" + kNoSelection,
              1},
        // A target marked read-only whose name no command can give.
        WindowsFindingCase{"a target marked read-only with a % in its name",
              [](const auto& s, auto& host) {
                s.write("NEWS.CFG", "N%OS%.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
                host.refuseWriting((fs::current_path() / "N%OS%.ANS").string(), host::Condition::ReadOnlyFile);
                s.write("N%OS%.ANS", "OLD\r\n");
              },
              "NEWS.CFG",
              "NEWS.CFG:1: error: ANSI target N%OS%.ANS is marked read-only; cmd.exe reads the % in N%OS%.ANS even "
              "within quotes, so no command names it as it stands: clear Read-only in its Properties in Explorer\r\n"
              "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS "
              "over N%OS%.ANS; names without a directory are looked up in {START}\r\n",
              1},
        // A configuration checked from outside its directory: the cd that
        // takes cmd.exe there, from another drive too, or the words for it.
        WindowsFindingCase{"a configuration in another directory than the start directory",
              [](const auto& s, auto&) { moveInto(s, "NEWS"); },
              "NEWS\\NEWS.CFG",
              newsMissing("NEWS\\NEWS.CFG") +
                  "NEWS\\NEWS.CFG: note: the configuration lies in {START}\\NEWS, outside the start directory "
                  "{START}, where a run looks for CURRENT.SCN and every name without a directory; start in the "
                  "configuration's directory with `cd /d {START}\\NEWS` and check NEWS.CFG again there\r\n" +
                  replaced(kTonight, "NEWS.CFG:", "NEWS\\NEWS.CFG:"),
              1},
        WindowsFindingCase{"a configuration in another directory with a % in its name",
              [](const auto& s, auto&) { moveInto(s, "N%OS%"); },
              "N%OS%\\NEWS.CFG",
              newsMissing("N%OS%\\NEWS.CFG") +
                  "N%OS%\\NEWS.CFG: note: the configuration lies in {START}\\N%OS%, outside the start directory "
                  "{START}, where a run looks for CURRENT.SCN and every name without a directory; start in the "
                  "configuration's directory and check NEWS.CFG again there (cmd.exe reads the % in that "
                  "directory's name even within quotes, so no command changes there as it stands)\r\n" +
                  replaced(kTonight, "NEWS.CFG:", "N%OS%\\NEWS.CFG:"),
              1}),
    testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
