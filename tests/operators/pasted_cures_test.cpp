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
#include <sstream>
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
  // Lays the trap in the news directory, a fresh copy of the example that
  // belongs to the board's user.
  std::function<void(const ScratchDirectory&, const fs::path& news)> lay;
  // A text of the finding that tells the trap.
  std::string finding;
  // The entry the one run after the cures selects.
  std::string entry;
  // Only root can lay the trap.
  bool needsRoot = false;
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

// The lines of the output that hold the text.
std::string linesHolding(const std::string& output, std::string_view text) {
  std::string found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) != std::string::npos) found += line + "\n";
  }
  return found;
}

// Every command between backquotes in the output, in order.
std::vector<std::string> quotedCommands(const std::string& output) {
  std::vector<std::string> commands;
  for (std::size_t open = output.find('`'); open != std::string::npos; open = output.find('`', open + 1)) {
    std::size_t close = output.find('`', open + 1);
    if (close == std::string::npos) break;
    commands.push_back(output.substr(open + 1, close - open - 1));
    open = close;
  }
  return commands;
}

bool endsEveryLineInCrLf(const std::string& text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r' || (at >= 2 && text[at - 2] == '\r')) return false;
  }
  return !text.empty() && text.ends_with("\r\n");
}

bool installed(const char* program) { return ::access(program, X_OK) == 0; }

// Checks and pastes below a scratch directory, as an operator does.
class PastingInTheNews : public ::testing::Test {
 protected:
  BinaryRun start(const fs::path& program, std::vector<std::string> arguments, const fs::path& in,
                  const std::optional<BoardUser>& as) {
    std::string path = "PATH=" + newsjuggleBinary().parent_path().string() + ":/usr/sbin:/usr/bin:/sbin:/bin";
    BinaryStart how;
    how.user = as;
    return runBinary(program, {std::move(arguments), {path}, scratch.path() / in, kHangLimit}, how);
  }

  BinaryRun check(const fs::path& in, const std::string& configName) {
    return start(newsjuggleBinary(), {"--check", configName}, in, std::nullopt);
  }

  // Why the cures cannot be pasted here, if they cannot; where the tests
  // run as root, the board's user is found.
  std::optional<std::string> whyNotPasted(bool needsRoot) {
    for (const char* tool : {"/usr/bin/unix2dos", "/usr/bin/iconv"}) {
      if (!installed(tool)) return std::string(tool) + " is not installed";
    }
    board_ = userBoundByPermissions();
    if (needsRoot && !board_) return "only root can leave files to root";
    return board_ ? whyUserCannotStartTheProgram(*board_) : std::nullopt;
  }

  ScratchDirectory scratch{"NJ"};
  // The user a night runs as where the tests run as root, whom root pastes
  // the cures for.
  std::optional<BoardUser> board_;
};

class PastedCure : public PastingInTheNews, public ::testing::WithParamInterface<Trap> {};

// The trap is told with a command; --check changes nothing; pasted in the
// order printed, by the operator the check ran as, the commands of every
// finding mend the trap: checked again the check finds nothing, and a run
// as the board's user puts the meant entry's news in place, every line in
// CR LF. Where the tests run as root, the news belongs to another user, and
// root checks and pastes as an operator of a board does.
TEST_P(PastedCure, MendsExactlyItsTrap) {
  const Trap& c = GetParam();
  if (c.afterCureIn != c.checkIn && runsUnderEmulation()) {
    GTEST_SKIP() << "the cure starts the program itself, which the shell cannot start under emulation";
  }
  if (std::optional<std::string> why = whyNotPasted(c.needsRoot)) GTEST_SKIP() << *why;
  const std::optional<BoardUser>& board = board_;
  fs::path news = scratch.path() / "news";
  fs::copy(NEWSJUGGLE_EXAMPLES, news);
  if (board) {
    // As the board's user's own, not left to root.
    for (const fs::path& file : {scratch.path(), news}) ::chown(file.c_str(), board->uid, board->gid);
    for (const fs::directory_entry& entry : fs::directory_iterator(news)) {
      ::chown(entry.path().c_str(), board->uid, board->gid);
    }
  }
  c.lay(scratch, news);
  // What the trap added is the board's too, unless the trap is whose it is.
  if (board && !c.needsRoot) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(news)) {
      ::lchown(entry.path().c_str(), board->uid, board->gid);
    }
    if (fs::exists(scratch.path() / "kept")) ::chown((scratch.path() / "kept").c_str(), board->uid, board->gid);
  }
  Snapshot before = snapshotOf(scratch);

  BinaryRun told = check(c.checkIn, c.configName);
  ASSERT_NE(linesHolding(told.output, c.finding), "") << told.output;
  std::vector<std::string> cures = quotedCommands(told.output);
  ASSERT_FALSE(cures.empty()) << "no command in: " << told.output;
  EXPECT_EQ(snapshotOf(scratch), before) << "the check changed a file";

  // The cures mend the file a link leads to, and keep the link.
  std::vector<fs::path> links;
  for (const fs::directory_entry& entry : fs::directory_iterator(news)) {
    if (entry.is_symlink()) links.push_back(entry.path());
  }
  for (const std::string& cure : cures) {
    BinaryRun pasted = start("/bin/sh", {"-c", cure}, c.checkIn, std::nullopt);
    ASSERT_EQ(pasted.exitStatus, 0) << cure << ":\n" << pasted.output;
  }
  if (!c.replacesALink) {
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link << " is a link no more";
  }
  // Pasted by root, they leave every file the board's.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path())) {
    struct stat status{};
    ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
    if (board) {
      EXPECT_EQ(status.st_uid, board->uid) << entry.path() << " is the board's no more";
    }
  }
  BinaryRun again = check(c.afterCureIn, "NEWS.CFG");
  EXPECT_EQ(linesHolding(again.output, ": error: ") + linesHolding(again.output, ": warning: "), "")
      << "after the cures of:\n" << told.output;
  EXPECT_EQ(again.exitStatus, 0) << again.output;

  BinaryRun run = start(newsjuggleBinary(), {"NEWS.CFG"}, c.afterCureIn, board);
  EXPECT_EQ(run.output.find(kAdvice), std::string::npos) << run.output;
  EXPECT_EQ(scratch.read("news/CURRENT.SCN"), c.entry + "\r\n");
  for (const char* suffix : {".ASC", ".ANS"}) {
    std::string target = scratch.read(fs::path("news") / ("BBSNEWS" + std::string(suffix)));
    EXPECT_TRUE(endsEveryLineInCrLf(target)) << suffix << " target";
    fs::path example = fs::path(NEWSJUGGLE_EXAMPLES) / (c.entry + suffix);
    std::string meant = fs::exists(example) ? fileText(example) : scratch.read(fs::path("news") / (c.entry + suffix));
    EXPECT_EQ(target, meant) << suffix << " target";
  }
}

// Left as a run as root leaves the files it creates: root's, and
// CURRENT.SCN without access for others.
void leaveToRoot(const ScratchDirectory& s, const fs::path& name, const std::string& bytes) {
  s.write(fs::path("news") / name, bytes);
  ASSERT_EQ(::chown((s.path() / "news" / name).c_str(), 0, 0), 0);
  if (name == "CURRENT.SCN") fs::permissions(s.path() / "news" / name, fs::perms::others_all, fs::perm_options::remove);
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

// Saved again by an editor that writes UTF-8, as the system's iconv makes it.
void savedAsUtf8(const ScratchDirectory& s, const fs::path& news, const std::string& name) {
  BinaryRun converted = runBinary("/usr/bin/iconv", {{"-f", "CP437", "-t", "UTF-8", (news / name).string()}, {}, news});
  ASSERT_EQ(converted.exitStatus, 0) << converted.output;
  ASSERT_NE(converted.output, s.read(fs::path("news") / name)) << "no character beyond ASCII in " << name;
  s.write(fs::path("news") / name, converted.output);
}

void withByteOrderMark(const ScratchDirectory& s, const std::string& name) {
  s.write(fs::path("news") / name, "\xEF\xBB\xBF" + s.read(fs::path("news") / name));
}

// The entry -N appended, its news with line feeds alone.
void dashEntryWithLineFeeds(const ScratchDirectory& s) {
  s.write("news/NEWS.CFG", s.read("news/NEWS.CFG") + "-N\r\n");
  s.write("news/-N.ASC", "DASH MONO\nSECOND LINE\n");
  s.write("news/-N.ANS", "DASH ANSI\nSECOND LINE\n");
}

// The news directory left to root, as a directory made by root is, or one
// its owner may not write where the tests are not root.
void newsDirectoryNotTheBoards(const fs::path& news) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(news.c_str(), 0, 0), 0);
  } else {
    fs::permissions(news, fs::perms::owner_write, fs::perm_options::remove);
  }
}

// A first night as root, in the news directory.
void nightAsRoot(const fs::path& news) {
  BinaryRun night = runBinary(newsjuggleBinary(), {{"NEWS.CFG"}, {"PATH=/usr/bin:/bin"}, news});
  ASSERT_EQ(night.output.find(kAdvice), std::string::npos) << night.output;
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
        Trap{"ANSI art saved as UTF-8",
             [](const auto& s, const fs::path& news) { savedAsUtf8(s, news, "WEEKLY.ANS"); }, "saved as UTF-8",
             "WEEKLY"},
        Trap{"ANSI art saved with a UTF-8 byte-order mark",
             [](const auto& s, const auto&) { withByteOrderMark(s, "WEEKLY.ANS"); }, "byte-order mark", "WEEKLY"},
        Trap{"ANSI art saved as UTF-8 with a byte-order mark and line feeds alone",
             [](const auto& s, const fs::path& news) {
               savedAsUtf8(s, news, "WEEKLY.ANS");
               withByteOrderMark(s, "WEEKLY.ANS");
               rewrite(s, "WEEKLY.ANS", "\r\n", "\n");
             },
             "saved as UTF-8 with a byte-order mark", "WEEKLY"},
        Trap{"a configuration saved with line feeds alone",
             [](const auto& s, const auto&) { rewrite(s, "NEWS.CFG", "\r\n", "\n"); }, "a line feed alone",
             "WEEKLY"},
        Trap{"a configuration saved with a UTF-8 byte-order mark and line feeds alone",
             [](const auto& s, const auto&) {
               withByteOrderMark(s, "NEWS.CFG");
               rewrite(s, "NEWS.CFG", "\r\n", "\n");
             },
             "byte-order mark", "WEEKLY"},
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
             [](const auto& s, const auto&) { withByteOrderMark(s, "NEWS.CFG"); }, "byte-order mark", "WEEKLY"},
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
        Trap{"CURRENT.SCN written with echo, the entry in other letter case",
             [](const auto& s, const auto&) { s.write("news/CURRENT.SCN", "events\n"); }, "line feed alone", "DOORS"},
        Trap{"an entry whose name begins with a dash, in CURRENT.SCN written with echo and its news with line feeds "
             "alone",
             [](const auto& s, const auto&) {
               dashEntryWithLineFeeds(s);
               s.write("news/CURRENT.SCN", "-N\n");
             },
             "-N.ASC", "WEEKLY"},
        Trap{"a news directory the board's user cannot write",
             [](const auto&, const fs::path& news) { newsDirectoryNotTheBoards(news); }, "is not writable by",
             "WEEKLY"},
        Trap{"a target its owner may not write",
             [](const auto& s, const fs::path& news) {
               s.write("news/BBSNEWS.ASC", "OLD\r\n");
               fs::permissions(news / "BBSNEWS.ASC", fs::perms::owner_write, fs::perm_options::remove);
             },
             "lets its owner write it", "WEEKLY"},
        Trap{"two targets that are one file, the ANSI target a link to the mono target",
             [](const auto& s, const fs::path& news) {
               s.write("news/BBSNEWS.ASC", "OLD\r\n");
               fs::create_symlink("BBSNEWS.ASC", news / "BBSNEWS.ANS");
             },
             "one file", "WEEKLY", false, "news", "NEWS.CFG", "news", true},
        Trap{"two targets that are one file, the mono target a link to the ANSI target",
             [](const auto& s, const fs::path& news) {
               s.write("news/BBSNEWS.ANS", "OLD\r\n");
               fs::create_symlink("BBSNEWS.ANS", news / "BBSNEWS.ASC");
             },
             "one file", "WEEKLY", false, "news", "NEWS.CFG", "news", true},
        Trap{"two targets that are two names of one file",
             [](const auto& s, const fs::path& news) {
               s.write("news/BBSNEWS.ANS", "OLD\r\n");
               fs::create_hard_link(news / "BBSNEWS.ANS", news / "BBSNEWS.ASC");
             },
             "one file", "WEEKLY"},
        Trap{"CURRENT.SCN and both targets left to root by a run as root",
             [](const auto& s, const auto&) {
               leaveToRoot(s, "CURRENT.SCN", "WEEKLY\r\n");
               leaveToRoot(s, "BBSNEWS.ASC", "OLD\r\n");
               leaveToRoot(s, "BBSNEWS.ANS", "OLD\r\n");
             },
             "chown", "EVENTS", true},
        Trap{"a check as root after a night as root",
             [](const auto&, const fs::path& news) { nightAsRoot(news); }, "chown", "EVENTS", true},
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
        Trap{"CURRENT.SCN a link to the null device",
             [](const auto&, const fs::path& news) { fs::create_symlink("/dev/null", news / "CURRENT.SCN"); },
             "reaches the null device", "WEEKLY", false, "news", "NEWS.CFG", "news", true},
        Trap{"the configuration checked from the directory above the news",
             [](const auto&, const auto&) {}, "outside the start directory", "WEEKLY", false, "", "news/NEWS.CFG"}),
    NamedByLabel());

// --- Each cure, for each shape of the name it carries.

// A name as the configuration spells it and as its file stands on disk.
struct NameShape {
  const char* what;
  std::string written;
  std::string onDisk;
  bool inOtherLetterCase = false;  // than a name in capitals, as written or on disk
};

void PrintTo(const NameShape& s, std::ostream* out) { *out << s.what; }

const NameShape kNameShapes[] = {
    {"named plainly", "NEWS", "NEWS"},
    {"named in other letter case", "News", "News", true},
    {"named with a blank", "MY NEWS", "MY NEWS"},
    {"named with a quote", "O'NEWS", "O'NEWS"},
    {"named with a dash first", "-NEWS", "-NEWS"},
    {"named otherwise than on disk", "NEWS", "news", true},
};

// Which names of a small rotation take the shape: the one entry's (and so
// its news files'), the two targets', or the configuration's.
enum class Shaped { Entry, Targets, Configuration };

// The names of the rotation, each as the configuration or the operator
// spells it and as it stands on disk.
struct ShapedRotation {
  std::string configuration = "NEWS.CFG";  // on disk
  std::string parameter = "NEWS.CFG";      // as the check is given it
  std::string ansiTarget = "BBSNEWS.ANS";
  std::string monoTarget = "BBSNEWS.ASC";
  std::string ansiTargetOnDisk = "BBSNEWS.ANS";
  std::string monoTargetOnDisk = "BBSNEWS.ASC";
  std::string entry = "WEEKLY";
  std::string entryOnDisk = "WEEKLY";

  std::string monoNews() const { return entryOnDisk + ".ASC"; }
  std::string ansiNews() const { return entryOnDisk + ".ANS"; }
};

ShapedRotation rotationShaped(Shaped shaped, const NameShape& s) {
  ShapedRotation r;
  switch (shaped) {
    case Shaped::Entry:
      r.entry = s.written;
      r.entryOnDisk = s.onDisk;
      break;
    case Shaped::Targets:
      r.ansiTarget = s.written + ".ANS";
      r.monoTarget = s.written + ".ASC";
      r.ansiTargetOnDisk = s.onDisk + ".ANS";
      r.monoTargetOnDisk = s.onDisk + ".ASC";
      break;
    case Shaped::Configuration:
      r.parameter = s.written + ".CFG";
      r.configuration = s.onDisk + ".CFG";
      break;
  }
  return r;
}

struct ShapedTrap {
  const char* what;
  Shaped shaped;
  // Lays the trap in the news directory, where the rotation stands sound.
  std::function<void(const ScratchDirectory&, const ShapedRotation&)> lay;
  // A text of the finding that tells the trap.
  std::string finding;
  // The files in the news directory, as on disk, that the cure mends or
  // removes; every other stays as it was.
  std::function<std::vector<std::string>(const ShapedRotation&)> mended;
  bool needsRoot = false;
  // Where the check is started, below the scratch directory; from above
  // the news the configuration is given by its path, and the trap's
  // findings come with the one that tells it.
  fs::path checkIn = "news";
  // Whether the cure hands the name to a tool that takes it as spelled; the
  // utility itself looks a name up regardless of letter case, so a cure that
  // hands it the name works in any case, and has no row of another.
  bool spellingCounts = true;
};

void PrintTo(const ShapedTrap& c, std::ostream* out) { *out << c.what; }

fs::path inNews(const std::string& name) { return fs::path("news") / name; }

// A state file as a run makes it: nothing but the board may read it.
void stateOfTheBoard(const ScratchDirectory& s, const std::string& line) {
  s.write(inNews("CURRENT.SCN"), line);
  fs::permissions(s.path() / inNews("CURRENT.SCN"), fs::perms::group_all | fs::perms::others_all,
                  fs::perm_options::remove);
}

class PastedCureOfAShapedName : public PastingInTheNews,
                                public ::testing::WithParamInterface<std::tuple<ShapedTrap, NameShape>> {};

// The rotation's one entry, its news and the configuration laid out under
// the row's shape of name, and the trap laid: --check tells the trap and
// nothing else, with its cure; pasted in the news directory by the operator
// the check ran as, the cure changes only what it mends, and the check
// after it finds nothing.
TEST_P(PastedCureOfAShapedName, MendsExactlyItsTrapAndTheNextCheckIsClean) {
  const auto& [trap, shape] = GetParam();
  if (std::optional<std::string> why = whyNotPasted(trap.needsRoot)) GTEST_SKIP() << *why;
  const std::optional<BoardUser>& board = board_;
  const ShapedRotation r = rotationShaped(trap.shaped, shape);
  fs::path news = scratch.path() / "news";
  fs::create_directory(news);
  scratch.write(inNews(r.configuration),
                r.ansiTarget + "\r\n" + r.monoTarget + "\r\n.ANS\r\n.ASC\r\n" + r.entry + "\r\n");
  scratch.write(inNews(r.monoNews()), "MONO NEWS\r\nSECOND LINE\r\n");
  scratch.write(inNews(r.ansiNews()), "\x1b[1mANSI NEWS\r\nSECOND LINE\x1b[0m\r\n");
  auto toTheBoard = [&] {
    for (const fs::path& file : {scratch.path(), news}) ::chown(file.c_str(), board->uid, board->gid);
    for (const fs::directory_entry& entry : fs::directory_iterator(news)) {
      ::lchown(entry.path().c_str(), board->uid, board->gid);
    }
  };
  if (board) toTheBoard();
  trap.lay(scratch, r);
  if (board && !trap.needsRoot) toTheBoard();
  Snapshot before = snapshotOf(scratch);

  const bool inTheNews = trap.checkIn == "news";
  if (!inTheNews && runsUnderEmulation()) {
    GTEST_SKIP() << "the cure starts the program itself, which the shell cannot start under emulation";
  }
  BinaryRun told = check(trap.checkIn, inTheNews ? r.parameter : "news/" + r.parameter);
  std::string findings = linesHolding(told.output, ": error: ") + linesHolding(told.output, ": warning: ");
  std::string finding = linesHolding(told.output, trap.finding);
  ASSERT_NE(finding, "") << told.output;
  if (inTheNews) {
    EXPECT_EQ(findings, finding) << "more than the trap is told";
  }
  std::vector<std::string> cures = quotedCommands(finding);
  ASSERT_FALSE(cures.empty()) << "no command in: " << told.output;
  for (const std::string& cure : cures) {
    BinaryRun pasted = start("/bin/sh", {"-c", cure}, trap.checkIn, std::nullopt);
    ASSERT_EQ(pasted.exitStatus, 0) << cure << ":\n" << pasted.output;
    EXPECT_EQ(linesHolding(pasted.output, ": error: ") + linesHolding(pasted.output, ": warning: "), "")
        << "pasted, " << cure << " says:\n" << pasted.output;
  }
  Snapshot after = snapshotOf(scratch);
  for (const std::string& name : trap.mended(r)) {
    before.erase(inNews(name).string());
    after.erase(inNews(name).string());
  }
  EXPECT_EQ(after, before) << "the cure changed a file it does not mend";

  BinaryRun again = check("news", r.parameter);
  EXPECT_EQ(linesHolding(again.output, ": error: ") + linesHolding(again.output, ": warning: "), "")
      << "after the cure of:\n" << told.output;
  EXPECT_EQ(again.exitStatus, 0) << again.output;
}

// The cures that carry no name but CURRENT.SCN's (its mode, a link of it to
// the null device, a configuration saved under its name) have no shape to
// vary, and stand in the table above.
const ShapedTrap kShapedTraps[] = {
    {"ANSI news saved with line feeds alone", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.ansiNews()), "\x1b[1mANSI NEWS\nSECOND LINE\x1b[0m\n");
     },
     "unix2dos -f", [](const ShapedRotation& r) { return std::vector{r.ansiNews()}; }},
    {"mono news converted twice", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) { s.write(inNews(r.monoNews()), "MONO NEWS\r\r\nSECOND LINE\r\r\n"); },
     "as after converting it twice", [](const ShapedRotation& r) { return std::vector{r.monoNews()}; }},
    {"ANSI news saved with a byte-order mark", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.ansiNews()), "\xEF\xBB\xBF" + s.read(inNews(r.ansiNews())));
     },
     "byte-order mark", [](const ShapedRotation& r) { return std::vector{r.ansiNews()}; }},
    {"ANSI art saved as UTF-8", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.ansiNews()), "\x1b[1m\xE2\x94\x80\xE2\x94\x80 ANSI NEWS \xE2\x94\x80\xE2\x94\x80\x1b[0m\r\n");
     },
     "saved as UTF-8", [](const ShapedRotation& r) { return std::vector{r.ansiNews()}; }},
    {"CURRENT.SCN made a hard link to the mono news", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) {
       fs::create_hard_link(s.path() / inNews(r.monoNews()), s.path() / inNews("CURRENT.SCN"));
     },
     "is mono news file", [](const ShapedRotation& r) { return std::vector<std::string>{r.monoNews(), "CURRENT.SCN"}; }},
    {"CURRENT.SCN written with echo", Shaped::Entry,
     [](const auto& s, const ShapedRotation& r) { stateOfTheBoard(s, r.entry + "\n"); }, "line feed alone",
     [](const ShapedRotation&) { return std::vector<std::string>{"CURRENT.SCN"}; }},
    {"a mono target its owner may not write", Shaped::Targets,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.monoTargetOnDisk), "OLD\r\n");
       fs::permissions(s.path() / inNews(r.monoTargetOnDisk), fs::perms::owner_write, fs::perm_options::remove);
     },
     "lets its owner write it", [](const ShapedRotation& r) { return std::vector{r.monoTargetOnDisk}; }},
    {"the ANSI target a link to the mono target", Shaped::Targets,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.monoTargetOnDisk), "OLD\r\n");
       fs::create_symlink(r.monoTargetOnDisk, s.path() / inNews(r.ansiTargetOnDisk));
     },
     "one file", [](const ShapedRotation& r) { return std::vector{r.ansiTargetOnDisk}; }},
    {"both targets left to root", Shaped::Targets,
     [](const auto& s, const ShapedRotation& r) {
       for (const std::string& target : {r.monoTargetOnDisk, r.ansiTargetOnDisk}) {
         s.write(inNews(target), "OLD\r\n");
         ASSERT_EQ(::chown((s.path() / inNews(target)).c_str(), 0, 0), 0);
       }
     },
     "chown", [](const ShapedRotation& r) { return std::vector{r.monoTargetOnDisk, r.ansiTargetOnDisk}; }, true},
    {"a configuration saved with line feeds alone", Shaped::Configuration,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.configuration), withLineEnds(s.read(inNews(r.configuration)), "\r\n", "\n"));
     },
     "a line feed alone", [](const ShapedRotation& r) { return std::vector{r.configuration}; }},
    {"a configuration saved with a byte-order mark", Shaped::Configuration,
     [](const auto& s, const ShapedRotation& r) {
       s.write(inNews(r.configuration), "\xEF\xBB\xBF" + s.read(inNews(r.configuration)));
     },
     "byte-order mark", [](const ShapedRotation& r) { return std::vector{r.configuration}; }},
    {"CURRENT.SCN made a hard link to the configuration", Shaped::Configuration,
     [](const auto& s, const ShapedRotation& r) {
       fs::create_hard_link(s.path() / inNews(r.configuration), s.path() / inNews("CURRENT.SCN"));
     },
     "is the configuration",
     [](const ShapedRotation& r) { return std::vector<std::string>{r.configuration, "CURRENT.SCN"}; }},
    {"a configuration checked from the directory above the news", Shaped::Configuration,
     [](const auto&, const auto&) {}, "outside the start directory",
     [](const ShapedRotation&) { return std::vector<std::string>{}; }, false, "", false},
};

// Each trap with each shape of name, but for the shapes of letter case where
// the spelling cannot count.
std::vector<std::tuple<ShapedTrap, NameShape>> shapedCures() {
  std::vector<std::tuple<ShapedTrap, NameShape>> rows;
  for (const ShapedTrap& trap : kShapedTraps) {
    for (const NameShape& shape : kNameShapes) {
      if (trap.spellingCounts || !shape.inOtherLetterCase) rows.emplace_back(trap, shape);
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(ShapedNames, PastedCureOfAShapedName,
                         ::testing::ValuesIn(shapedCures()),
                         [](const auto& info) {
                           return caseNameOf(::testing::PrintToString(std::get<0>(info.param)) + " " +
                                             ::testing::PrintToString(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace newsjuggle::testing
