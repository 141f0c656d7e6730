// Each trap an operator falls into with the example, as --check tells it:
// the finding gives one command, and pasting that command in the news
// directory mends exactly that trap, with the system's own tools.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/binary_run.h"
#include "support/document_blocks.h"
#include "support/case_names.h"
#include "support/scratch_directory.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;

const auto kHangLimit = std::chrono::milliseconds(10000);
constexpr std::string_view kAdvice = "SORRY THERE SEEMS TO BE AN ERROR";

std::string withLineEnds(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Trap {
  const char* what;
  // Lays the trap in the news directory, a fresh copy of the example.
  std::function<void(const ScratchDirectory&, const fs::path& news)> lay;
  // A text of the finding that tells the trap.
  std::string finding;
  // The entry the one run after the cure selects.
  std::string entry;
  // The cure is pasted as root; the news belongs to the board's user.
  bool asRoot = false;
  // Where the check is started and the configuration it is given, below the
  // scratch directory, and where the operator checks and runs after the cure.
  fs::path checkIn = "news";
  std::string configName = "NEWS.CFG";
  fs::path afterCureIn = "news";
  // The link in the news directory is the trap itself, and the cure puts a
  // file in its place; every other cure keeps each link as it was.
  bool replacesALink = false;
};

void PrintTo(const Trap& c, std::ostream* out) { *out << c.what; }

// Names, contents and modification times of every file below the directory.
using Snapshot = std::map<std::string, std::tuple<std::string, fs::file_time_type>>;

Snapshot snapshotOf(const ScratchDirectory& scratch) {
  Snapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path())) {
    if (!entry.is_regular_file()) continue;
    std::string relative = fs::relative(entry.path(), scratch.path()).string();
    snapshot[relative] = {scratch.read(relative), entry.last_write_time()};
  }
  return snapshot;
}

// The first line of the output that holds the text.
std::string lineHolding(const std::string& output, const std::string& text) {
  std::size_t at = output.find(text);
  if (at == std::string::npos) return "";
  std::size_t start = output.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return output.substr(start, output.find('\n', at) - start);
}

// The command between the first two backquotes of the line.
std::string quotedCommand(const std::string& line) {
  std::size_t open = line.find('`');
  std::size_t close = open == std::string::npos ? open : line.find('`', open + 1);
  return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

bool endsEveryLineInCrLf(const std::string& text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r' || (at >= 2 && text[at - 2] == '\r')) return false;
  }
  return !text.empty() && text.ends_with("\r\n");
}

class PastedCure : public ::testing::TestWithParam<Trap> {
 protected:
  BinaryRun start(const fs::path& program, std::vector<std::string> arguments, const fs::path& in,
                  const std::optional<BoardUser>& as) {
    std::string path = "PATH=" + newsjuggleBinary().parent_path().string() + ":/usr/bin:/bin";
    BinaryStart how;
    how.user = as;
    return runBinary(program, {std::move(arguments), {path}, scratch.path() / in, kHangLimit}, how);
  }

  BinaryRun check(const fs::path& in, const std::string& configName, const std::optional<BoardUser>& as) {
    return start(newsjuggleBinary(), {"--check", configName}, in, as);
  }

  ScratchDirectory scratch{"NJ"};
};

// The trap is told with a command; --check changes nothing; pasted, the
// command mends the trap: checked again the finding is gone and the check
// passes, and a run puts the meant entry's news in place, every line in CR LF.
TEST_P(PastedCure, MendsExactlyItsTrap) {
  const Trap& c = GetParam();
  if (c.afterCureIn != c.checkIn && runsUnderEmulation()) {
    GTEST_SKIP() << "the cure starts the program itself, which the shell cannot start under emulation";
  }
  if (c.finding.find("unix2dos") != std::string::npos && ::access("/usr/bin/unix2dos", X_OK) != 0) {
    GTEST_SKIP() << "unix2dos (the dos2unix package) is not installed";
  }
  std::optional<BoardUser> board;
  if (c.asRoot) {
    board = userBoundByPermissions();
    if (!board) GTEST_SKIP() << "only root can leave files to root and paste a cure as root";
    if (std::optional<std::string> why = whyUserCannotStartTheProgram(*board)) GTEST_SKIP() << *why;
  }
  fs::path news = scratch.path() / "news";
  fs::copy(NEWSJUGGLE_EXAMPLES, news);
  if (board) {
    for (const fs::path& file : {scratch.path(), news}) ::chown(file.c_str(), board->uid, board->gid);
    for (const fs::directory_entry& entry : fs::directory_iterator(news)) {
      ::chown(entry.path().c_str(), board->uid, board->gid);
    }
  }
  c.lay(scratch, news);
  Snapshot before = snapshotOf(scratch);

  BinaryRun told = check(c.checkIn, c.configName, board);
  std::string finding = lineHolding(told.output, c.finding);
  ASSERT_NE(finding, "") << told.output;
  std::string cure = quotedCommand(finding);
  ASSERT_NE(cure, "") << "no command in: " << finding;
  EXPECT_EQ(snapshotOf(scratch), before) << "the check changed a file";

  // The cure mends the file a link leads to, and keeps the link.
  std::vector<fs::path> links;
  for (const fs::directory_entry& entry : fs::directory_iterator(news)) {
    if (entry.is_symlink()) links.push_back(entry.path());
  }
  BinaryRun pasted = start("/bin/sh", {"-c", cure}, c.checkIn, c.asRoot ? std::nullopt : board);
  ASSERT_EQ(pasted.exitStatus, 0) << cure << ":\n" << pasted.output;
  if (!c.replacesALink) {
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link << " is a link no more after " << cure;
  }
  BinaryRun again = check(c.afterCureIn, "NEWS.CFG", board);
  EXPECT_EQ(lineHolding(again.output, c.finding), "") << "after " << cure << ":\n" << again.output;
  EXPECT_EQ(again.exitStatus, 0) << "after " << cure << ":\n" << again.output;

  BinaryRun run = start(newsjuggleBinary(), {"NEWS.CFG"}, c.afterCureIn, board);
  EXPECT_EQ(run.output.find(kAdvice), std::string::npos) << run.output;
  EXPECT_EQ(scratch.read("news/CURRENT.SCN"), c.entry + "\r\n");
  for (const char* suffix : {".ASC", ".ANS"}) {
    std::string target = scratch.read(fs::path("news") / ("BBSNEWS" + std::string(suffix)));
    EXPECT_TRUE(endsEveryLineInCrLf(target)) << suffix << " target after " << cure;
    fs::path example = fs::path(NEWSJUGGLE_EXAMPLES) / (c.entry + suffix);
    std::string meant = fs::exists(example) ? fileText(example) : scratch.read(fs::path("news") / (c.entry + suffix));
    EXPECT_EQ(target, meant) << suffix << " target after " << cure;
  }
}

// Left as a run as root leaves the files it creates.
void leaveToRoot(const ScratchDirectory& s, const fs::path& name, const std::string& bytes) {
  s.write(fs::path("news") / name, bytes);
  ASSERT_EQ(::chown((s.path() / "news" / name).c_str(), 0, 0), 0);
}

void rewrite(const ScratchDirectory& s, const std::string& name, std::string_view from, std::string_view to) {
  fs::path file = fs::path("news") / name;
  s.write(file, withLineEnds(s.read(file), from, to));
}

// The file moved out of the news directory, with line feeds alone, and a
// symbolic link left in its place.
void keptElsewhereWithLineFeeds(const ScratchDirectory& s, const fs::path& news, const std::string& name) {
  fs::create_directory(s.path() / "kept");
  fs::rename(news / name, s.path() / "kept" / name);
  rewrite(s, "../kept/" + name, "\r\n", "\n");
  fs::create_symlink("../kept/" + name, news / name);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, PastedCure,
    ::testing::Values(
        Trap{"ANSI news saved with line feeds alone, escape codes and all",
             [](const auto& s, const auto&) { rewrite(s, "WEEKLY.ANS", "\r\n", "\n"); }, "unix2dos -f", "WEEKLY"},
        Trap{"a configuration kept elsewhere through a symbolic link, saved with line feeds alone",
             [](const auto& s, const fs::path& news) { keptElsewhereWithLineFeeds(s, news, "NEWS.CFG"); },
             "a line feed alone", "WEEKLY"},
        Trap{"ANSI news kept elsewhere through a symbolic link, saved with line feeds alone",
             [](const auto& s, const fs::path& news) { keptElsewhereWithLineFeeds(s, news, "WEEKLY.ANS"); },
             "unix2dos -f", "WEEKLY"},
        Trap{"mono news converted twice",
             [](const auto& s, const auto&) { rewrite(s, "WEEKLY.ASC", "\r\n", "\r\r\n"); },
             "as after converting it twice, so the copy", "WEEKLY"},
        Trap{"a configuration saved with line feeds alone",
             [](const auto& s, const auto&) { rewrite(s, "NEWS.CFG", "\r\n", "\n"); }, "a line feed alone",
             "WEEKLY"},
        Trap{"an entry appended with echo to a configuration with CR LF",
             [](const auto& s, const auto&) {
               s.write("news/NEWS.CFG", s.read("news/NEWS.CFG") + "EXTRA\n");
               s.write("news/EXTRA.ASC", "EXTRA MONO\r\n");
               s.write("news/EXTRA.ANS", "EXTRA ANSI\r\n");
               s.write("news/CURRENT.SCN", "DOORS\r\n");
             },
             "a line feed alone ends this line", "EXTRA"},
        Trap{"a configuration converted twice",
             [](const auto& s, const auto&) { rewrite(s, "NEWS.CFG", "\r\n", "\r\r\n"); }, "CR CR LF", "WEEKLY"},
        Trap{"an entry appended with echo, then every line given one more carriage return",
             [](const auto& s, const auto&) {
               s.write("news/NEWS.CFG", withLineEnds(s.read("news/NEWS.CFG"), "\r\n", "\r\r\n") + "EXTRA\r\n");
               s.write("news/EXTRA.ASC", "EXTRA MONO\r\n");
               s.write("news/EXTRA.ANS", "EXTRA ANSI\r\n");
             },
             "CR CR LF", "WEEKLY"},
        Trap{"a configuration saved with a UTF-8 byte-order mark",
             [](const auto& s, const auto&) { s.write("news/NEWS.CFG", "\xEF\xBB\xBF" + s.read("news/NEWS.CFG")); },
             "byte-order mark", "WEEKLY"},
        Trap{"CURRENT.SCN left on a suffix by a run on a configuration converted twice",
             [](const auto& s, const auto&) { s.write("news/CURRENT.SCN", ".ANS\r\n"); }, "which is no entry",
             "WEEKLY"},
        Trap{"CURRENT.SCN written with echo",
             [](const auto& s, const auto&) { s.write("news/CURRENT.SCN", "EVENTS\n"); }, "line feed alone", "DOORS"},
        Trap{"CURRENT.SCN that others may read",
             [](const auto& s, const auto&) {
               s.write("news/CURRENT.SCN", "DOORS\r\n");
               fs::permissions(s.path() / "news" / "CURRENT.SCN", fs::perms::others_read, fs::perm_options::add);
             },
             "others may read it", "WEEKLY"},
        Trap{"CURRENT.SCN naming an entry in other letter case",
             [](const auto& s, const auto&) { s.write("news/CURRENT.SCN", "Events\r\n"); }, "letter case counts",
             "DOORS"},
        Trap{"CURRENT.SCN and both targets left to root by a run as root",
             [](const auto& s, const auto&) {
               leaveToRoot(s, "CURRENT.SCN", "WEEKLY\r\n");
               leaveToRoot(s, "BBSNEWS.ASC", "OLD\r\n");
               leaveToRoot(s, "BBSNEWS.ANS", "OLD\r\n");
             },
             "chown", "EVENTS", true},
        Trap{"CURRENT.SCN made a hard link to the configuration",
             [](const auto&, const fs::path& news) { fs::create_hard_link(news / "NEWS.CFG", news / "CURRENT.SCN"); },
             "is the configuration NEWS.CFG itself", "WEEKLY"},
        Trap{"the configuration made a symbolic link to CURRENT.SCN",
             [](const auto&, const fs::path& news) {
               fs::rename(news / "NEWS.CFG", news / "CURRENT.SCN");
               fs::create_symlink("CURRENT.SCN", news / "NEWS.CFG");
             },
             "is the configuration NEWS.CFG itself", "WEEKLY", false, "news", "NEWS.CFG", "news", true},
        Trap{"the configuration saved as CURRENT.SCN and given to the run by that name",
             [](const auto&, const fs::path& news) { fs::rename(news / "NEWS.CFG", news / "CURRENT.SCN"); },
             "by its own name", "WEEKLY", false, "news", "CURRENT.SCN"},
        Trap{"CURRENT.SCN made a hard link to a news file",
             [](const auto&, const fs::path& news) {
               fs::create_hard_link(news / "EVENTS.ASC", news / "CURRENT.SCN");
             },
             "is mono news file EVENTS.ASC", "WEEKLY"},
        Trap{"the configuration checked from the directory above the news",
             [](const auto&, const auto&) {}, "outside the start directory", "WEEKLY", false, "", "news/NEWS.CFG"}),
    NamedByLabel());

}  // namespace
}  // namespace newsjuggle::testing
