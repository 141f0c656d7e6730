#include "config_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "system_host.h"
#include "support/binary_run.h"
#include "support/elf_headers.h"
#include "support/emulator_limits.h"
#include "support/scratch_files_test.h"
#include "support/finding_lines.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using testing::BinaryRun;
using testing::ScratchDirectory;

const std::string kHeader = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\n";
const std::string kAdvice = " SORRY THERE SEEMS TO BE AN ERROR!\r\n";
const auto kHangLimit = std::chrono::milliseconds(10000);

std::string config(const std::string& entries) { return kHeader + entries; }

// In the expected findings: {DIR} is the scratch directory, {START} the
// directory the programs start in, {MAKER} the user who laid the files out
// and {USER} the user the programs run as.
const std::string kTonight =
    "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS over "
    "BBSNEWS.ANS; names without a directory are looked up in {START}\n";
const std::string kNoSelection =
    "NEWS.CFG: note: the next run ends in the advice before it selects an entry; names without a directory are "
    "looked up in {START}\n";

std::string tonightFor(const std::string& entry, const std::string& mono = "BBSNEWS.ASC",
                       const std::string& ansi = "BBSNEWS.ANS") {
  return "NEWS.CFG: note: the next run selects " + entry + " and copies " + entry + ".ASC over " + mono + " and " +
         entry + ".ANS over " + ansi + "; names without a directory are looked up in {START}\n";
}

// What a row lays out besides the files: how the programs are started.
struct Layout {
  std::vector<std::string> environment;
  // Below the scratch directory; empty for the scratch directory itself.
  fs::path startIn;
  std::string configName = "NEWS.CFG";
  // The start directory is removed once each program stands in it.
  bool startDirectoryRemoved = false;
  // A text the run must show (besides ending in the advice or not).
  std::string runShows;
  // What the row keeps going while the programs run, ended with it.
  std::shared_ptr<void> keptAlive;
  // Files (read through any link) and what each must hold after the nights;
  // kMissing for one that must not be there.
  std::vector<std::pair<std::string, std::string>> holdsAfter;
  // The process that holds a lock and its user, for {HOLDER} and
  // {HOLDER_USER} in the findings.
  std::string holder;
  std::string holderUser;
  // A limit on the size of the files the programs write.
  std::optional<std::uintmax_t> fileSizeLimit;
  // How long a run may take before it counts as hung.
  std::chrono::milliseconds runLimit = kHangLimit;
  // COMSPEC names a program of this system, or a script that one runs.
  bool interpreterIsTheSystems = false;
};

// The display's interpreter, a program of this system or a script run by one.
void useSystemsInterpreter(Layout& l, const std::string& interpreter) {
  l.environment = {"COMSPEC=" + interpreter};
  l.interpreterIsTheSystems = true;
}

const std::string kMissing = "(missing)";

struct CheckSetup {
  const char* what;
  std::function<void(const ScratchDirectory&, Layout&)> arrange;
  std::string findings;
  int status;
  // Rows whose modes must keep the programs out run as a user whom
  // permissions bind (not root).
  bool asOtherUser = false;
  // How many nights the run runs; the advice on any of them counts.
  int nights = 1;
  // The run's display cannot start the command interpreter.
  bool interpreterCannotStart = false;
  // The row leaves files to the tests' own user, whom the programs are not:
  // only a test run as root can.
  bool leftByAnotherUser = false;
};

void PrintTo(const CheckSetup& c, std::ostream* out) { *out << c.what; }

void writeConfig(const ScratchDirectory& s, const std::string& entries) { s.write("NEWS.CFG", config(entries)); }

// CURRENT.SCN as a run makes it: others have no access.
void writeState(const ScratchDirectory& s, const std::string& state) {
  s.write("CURRENT.SCN", state);
  fs::permissions(s.path() / "CURRENT.SCN", fs::perms::others_all, fs::perm_options::remove);
}

// A first night, the mono target not yet made, the news of each variant told
// apart.
void firstNightOfTwoVariants(const ScratchDirectory& s) {
  fs::remove(s.path() / "BBSNEWS.ASC");
  s.write("WEEKLY.ASC", "WEEKLY MONO\r\n");
  s.write("WEEKLY.ANS", "WEEKLY ANSI\r\n");
}

// The same, with the directory links L (to the scratch directory itself) and M
// (to L); nothing may reach the mono target but the mono news.
void linkThroughDirectoryLinks(const ScratchDirectory& s, Layout& l) {
  firstNightOfTwoVariants(s);
  fs::create_symlink(".", s.path() / "L");
  fs::create_symlink("L", s.path() / "M");
  l.holdsAfter = {{"BBSNEWS.ASC", kMissing}, {"WEEKLY.ASC", "WEEKLY MONO\r\n"}, {"WEEKLY.ANS", "WEEKLY ANSI\r\n"}};
}

// The ANSI target is the link, and the cure takes it away.
const std::string kTargetsOneFile =
    "NEWS.CFG:2: error: mono target BBSNEWS.ASC is ANSI target BBSNEWS.ANS of line 1, one file: the ANSI copy "
    "would overwrite the mono one, so the run refuses both; BBSNEWS.ANS is a link: `rm BBSNEWS.ANS` lets the run "
    "make it a file of its own\n";

void replaceWithFifo(const ScratchDirectory& s, const std::string& name) {
  fs::remove(s.path() / name);
  ASSERT_EQ(::mkfifo((s.path() / name).c_str(), 0666), 0);
}

void replaceWithSocket(const ScratchDirectory& s, const std::string& name) {
  fs::remove(s.path() / name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = (s.path() / name).string();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
}

void replaceWithHardLink(const ScratchDirectory& s, const std::string& name, const std::string& existing) {
  fs::remove(s.path() / name);
  fs::create_hard_link(s.path() / existing, s.path() / name);
}

// A process that holds a read lock of each kind (the flock kind, and an
// fcntl lock of the process, on one byte far past the end) on the file,
// through a handle opened only for reading, as the user whom permissions
// bind where there is one; it is ended with the row.
void holdReadLocks(const ScratchDirectory& s, Layout& l, const std::string& name) {
  std::string path = (s.path() / name).string();
  std::optional<testing::BoardUser> user = testing::userBoundByPermissions();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    bool dropped = !user || (::setgid(user->gid) == 0 && ::setuid(user->uid) == 0);
    int fd = dropped ? ::open(path.c_str(), O_RDONLY) : -1;
    struct flock shared{};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    shared.l_start = 100000;
    shared.l_len = 1;
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::fcntl(fd, F_SETLK, &shared) != 0) ::_exit(1);
    if (::write(ready[1], "L", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  bool holding = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  l.keptAlive = std::shared_ptr<void>(nullptr, [holder](void*) {
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  });
  l.holder = std::to_string(holder);
  const passwd* holderEntry = ::getpwuid(user ? user->uid : ::geteuid());
  l.holderUser = holderEntry != nullptr ? holderEntry->pw_name : std::to_string(user ? user->uid : ::geteuid());
  ASSERT_TRUE(holding) << "the lock holder could not take its locks";
}

// Copies the files into directory RO of the scratch directory, a file system
// of its own mounted read-only, which is taken away with the row. Where the
// tests may not mount, the row is skipped.
void copyToReadOnlyMount(const ScratchDirectory& s, Layout& l, const std::vector<std::string>& names) {
  const fs::path mount = s.path() / "RO";
  fs::create_directory(mount);
  if (::mount("newsjuggle", mount.c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  }
  l.keptAlive = std::shared_ptr<void>(nullptr, [mount](void*) { ::umount2(mount.c_str(), MNT_DETACH); });
  for (const std::string& name : names) fs::copy_file(s.path() / name, mount / name);
  ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
}

// Mounts a file system of 128 KiB on directory ROOM of the scratch directory,
// taken away with the row, with an old mono target on it, and fills it up
// to the given free room. Where the tests may not mount, the row is skipped.
void mountNearlyFull(const ScratchDirectory& s, Layout& l, std::uintmax_t leftFree) {
  const fs::path mount = s.path() / "ROOM";
  fs::create_directory(mount);
  if (::mount("newsjuggle", mount.c_str(), "tmpfs", 0, "size=128k") != 0) {
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  }
  l.keptAlive = std::shared_ptr<void>(nullptr, [mount](void*) { ::umount2(mount.c_str(), MNT_DETACH); });
  s.write("ROOM/BBSNEWS.ASC", "OLD MONO\r\n");
  std::uintmax_t free = fs::space(mount).available;
  ASSERT_GE(free, leftFree);
  s.write("ROOM/FILLER", std::string(free - leftFree, 'f'));
  ASSERT_EQ(fs::space(mount).available, leftFree);
}

// News of that many lines of 1,024 bytes each, CR LF included.
std::string newsOfKiB(int lines) {
  std::string news;
  for (int line = 0; line < lines; ++line) news += std::string(1022, 'n') + "\r\n";
  return news;
}

// Makes the file the programs' own, as those rows that need another user
// run them.
void giveToBoardUser(const ScratchDirectory& s, const std::string& name) {
  std::optional<testing::BoardUser> user = testing::userBoundByPermissions();
  if (user) ::chown((s.path() / name).c_str(), user->uid, user->gid);
}

// Gives the file back to the user who laid the files out, as a run as root
// leaves the files it creates.
void giveToTestUser(const ScratchDirectory& s, const std::string& name) {
  ASSERT_EQ(::chown((s.path() / name).c_str(), ::geteuid(), ::getegid()), 0);
}

void setMode(const ScratchDirectory& s, const std::string& name, fs::perms mode) {
  fs::permissions(s.path() / name, mode);
}

// A directory this many levels of 100-character names deep below the
// scratch directory, whose path is longer than the system takes in a call.
constexpr int kDeepLevels = 45;
const std::string kDeepName(100, 'd');

fs::path deepDirectory() {
  fs::path deep;
  for (int level = 0; level < kDeepLevels; ++level) deep /= kDeepName;
  return deep;
}

void makeDeepDirectory(const ScratchDirectory& s) {
  int directory = ::open(s.path().c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < kDeepLevels; ++level) {
    ::mkdirat(directory, kDeepName.c_str(), 0755);
    int below = ::openat(directory, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(directory);
    directory = below;
  }
  ::close(directory);
}

// Removes the deep directories from the bottom up, one short name at a time.
void removeDeepDirectory(const fs::path& scratch) {
  for (int levels = kDeepLevels; levels > 0; --levels) {
    int directory = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level + 1 < levels && directory >= 0; ++level) {
      int below = ::openat(directory, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(directory);
      directory = below;
    }
    if (directory < 0) return;
    ::unlinkat(directory, kDeepName.c_str(), AT_REMOVEDIR);
    ::close(directory);
  }
}

// Names, kinds, contents and modification times of everything below the
// directory that the system can reach by name.
using Snapshot = std::map<std::string, std::tuple<fs::file_type, std::string, fs::file_time_type>>;

Snapshot snapshotOf(const ScratchDirectory& scratch) {
  Snapshot snapshot;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(scratch.path(), error), end; !error && entry != end;
       entry.increment(error)) {
    fs::file_status status = fs::symlink_status(entry->path(), error);
    std::string relative = fs::relative(entry->path(), scratch.path(), error).string();
    std::string content = status.type() == fs::file_type::regular ? scratch.read(relative) : "";
    if (status.type() == fs::file_type::symlink) content = fs::read_symlink(entry->path(), error).string();
    auto time = status.type() == fs::file_type::symlink ? fs::file_time_type{}
                                                         : fs::last_write_time(entry->path(), error);
    snapshot[relative] = {status.type(), content, time};
  }
  return snapshot;
}

std::string userName(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry != nullptr ? entry->pw_name : std::to_string(user);
}

std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

void chownTree(const fs::path& top, uid_t user, gid_t group) {
  ::lchown(top.c_str(), user, group);
  for (const auto& entry : fs::recursive_directory_iterator(top)) ::lchown(entry.path().c_str(), user, group);
}

class CheckAndRun : public ::testing::TestWithParam<CheckSetup> {
 protected:
  void SetUp() override {
    writeConfig(scratch, "WEEKLY\r\nEVENTS\r\n");
    for (const char* name : {"WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC", "EVENTS.ANS"}) scratch.write(name, "NEWS\r\n");
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  }
  void TearDown() override { removeDeepDirectory(scratch.path()); }

  BinaryRun start(const Layout& layout, std::vector<std::string> arguments,
                  const std::optional<testing::BoardUser>& runAs) {
    fs::path directory = startDirectory(layout);
    if (layout.startDirectoryRemoved) fs::create_directories(directory);
    testing::BinaryStart how;
    how.user = runAs;
    how.removeWorkingDirectory = layout.startDirectoryRemoved;
    how.fileSizeLimit = layout.fileSizeLimit;
    return testing::runBinary(testing::newsjuggleBinary(),
                              {std::move(arguments), layout.environment, directory, layout.runLimit}, how);
  }

  fs::path startDirectory(const Layout& layout) const {
    return layout.startIn.empty() ? scratch.path() : scratch.path() / layout.startIn;
  }

  // A name of eight characters, so that the scratch directory can be named
  // by a full path that the DOS naming rules leave as it is.
  ScratchDirectory scratch{"NJ"};
};

// --check exits 1 exactly when a run on the same files ends in the advice
// (or, after it, the fatal report); it prints exactly the findings and the
// closing note, and changes nothing.
TEST_P(CheckAndRun, TheCheckFailsExactlyWhenTheRunEndsInTheAdvice) {
  const CheckSetup& c = GetParam();
  std::optional<testing::BoardUser> runAs;
  uid_t maker = ::geteuid();
  if (c.asOtherUser) runAs = testing::userBoundByPermissions();
  if (runAs) {
    if (std::optional<std::string> why = testing::whyUserCannotStartTheProgram(*runAs)) GTEST_SKIP() << *why;
  }
  if (c.leftByAnotherUser && !runAs) GTEST_SKIP() << "only root can run the programs as another user";
  if (runAs) chownTree(scratch.path(), runAs->uid, runAs->gid);
  Layout layout;
  c.arrange(scratch, layout);
  if (IsSkipped()) return;
  if (layout.interpreterIsTheSystems && testing::runsUnderEmulation()) {
    GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  }
  std::string findings = c.findings;
  findings = replaced(findings, "{START}", startDirectory(layout).string());
  findings = replaced(findings, "{DIR}", scratch.path().string());
  findings = replaced(findings, "{MAKER}", userName(maker));
  findings = replaced(findings, "{USER}", userName(runAs ? runAs->uid : maker));
  findings = replaced(findings, "{HOLDER_USER}", layout.holderUser);
  findings = replaced(findings, "{HOLDER}", layout.holder);
  layout.configName = replaced(layout.configName, "{DIR}", scratch.path().string());
  Snapshot before = snapshotOf(scratch);

  BinaryRun check = start(layout, {"--check", layout.configName}, runAs);
  ASSERT_FALSE(check.timedOut) << "the check hung";
  EXPECT_EQ(check.output, findings);
  EXPECT_EQ(testing::findingsWithoutACure(check.output), "") << "every error and warning ends in its cure";
  EXPECT_EQ(check.exitStatus, c.status);
  EXPECT_EQ(snapshotOf(scratch), before) << "the check changed a file";
  if (c.interpreterCannotStart && testing::runsUnderEmulation()) {
    GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  }

  // A run that the check says ends before it selects an entry writes nothing.
  bool selectsNothing = findings.find("ends in the advice before it selects an entry") != std::string::npos;
  bool advised = false;
  std::string shown;
  for (int night = 0; night < c.nights; ++night) {
    BinaryRun run = start(layout, {layout.configName}, runAs);
    ASSERT_FALSE(run.timedOut) << "the run hung";
    if (selectsNothing) {
      EXPECT_EQ(snapshotOf(scratch), before) << "the run changed a file";
    }
    advised = advised || run.output.find(kAdvice) != std::string::npos;
    shown += run.output;
  }
  EXPECT_EQ(advised, c.status == kCheckFoundErrors) << shown;
  EXPECT_NE(shown.find(layout.runShows), std::string::npos) << shown;
  for (const auto& [name, content] : layout.holdsAfter) {
    EXPECT_EQ(fs::exists(scratch.path() / name) ? scratch.read(name) : kMissing, content) << name;
  }
}

const std::string kLongLine(32767, 'x');

std::string deepEntry() {
  std::string deep;
  for (int i = 0; i < 64; ++i) deep += "D\\";
  return deep + "WEEKLY";
}

std::string typePassing124() {
  std::string here;
  for (int i = 0; i < 55; ++i) here += ".\\";
  return here + "BBSNEWS.ASC";
}

// A mono target of 119 characters, whose TYPE command is 124 long.
std::string typeOf124() {
  std::string here;
  for (int i = 0; i < 54; ++i) here += ".\\";
  return here + "BBSNEWS.ASC";
}

// One more: through directory D and back, 120 characters.
std::string typeOf125() {
  std::string here = "D\\..\\";
  for (int i = 0; i < 52; ++i) here += ".\\";
  return here + "BBSNEWS.ASC";
}

// Entries E01 to E40, each with both news files.
void writeFortyEntries(const ScratchDirectory& s) {
  std::string entries;
  for (int i = 1; i <= 40; ++i) {
    std::string entry = (i < 10 ? "E0" : "E") + std::to_string(i);
    entries += entry + "\r\n";
    s.write(entry + ".ASC", "NEWS\r\n");
    s.write(entry + ".ANS", "NEWS\r\n");
  }
  writeConfig(s, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, CheckAndRun,
    ::testing::Values(
        CheckSetup{"a sound configuration", [](const auto&, auto&) {}, kTonight, 0},
        // The configuration.
        CheckSetup{"a missing configuration", [](const auto& s, auto&) { fs::remove(s.path() / "NEWS.CFG"); },
              "NEWS.CFG: error: the configuration does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n" + kNoSelection, 1},
        CheckSetup{"a configuration of two lines",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n"); },
              "NEWS.CFG: error: has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix)"
              "; add the lines missing with a text editor (no command is given, as their names are the "
              "operator's to choose)\n" +
                  kNoSelection,
              1},
        CheckSetup{"a configuration with line feeds only",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\nBBSNEWS.ASC\n.ANS\n.ASC\nWEEKLY\n"); },
              "NEWS.CFG: error: its lines end in a line feed alone, so a run reads fewer than four lines (ANSI "
              "target, mono target, ANSI suffix, mono suffix); end each line in CR LF once with "
              "`LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG`\n" +
                  kNoSelection,
              1},
        CheckSetup{"a configuration whose second line a line feed alone ends, which leaves three lines",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\n.ANS\r\n.ASC\r\n"); },
              "NEWS.CFG: error: its lines end in a line feed alone, so a run reads fewer than four lines (ANSI "
              "target, mono target, ANSI suffix, mono suffix); end each line in CR LF once with "
              "`LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG`\n" +
                  kNoSelection,
              1},
        CheckSetup{"a configuration converted twice, its lines ending in CR CR LF",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\r\nBBSNEWS.ASC\r\r\n.ANS\r\r\n.ASC\r\r\nWEEKLY\r\r\nEVENTS\r\r\n");
              },
              "NEWS.CFG:1: error: its lines end in CR CR LF, as after converting it twice, so an empty line "
              "follows each; end each line in one CR LF with `LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG`\n"
              "NEWS.CFG: note: the next run ends in the advice; names without a directory are looked up in "
              "{START}\n",
              1},
        CheckSetup{"a configuration that begins with a UTF-8 byte-order mark",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "\xEF\xBB\xBF" + config("WEEKLY\r\nEVENTS\r\n")); },
              "NEWS.CFG:1: error: begins with a UTF-8 byte-order mark, \\xEF\\xBB\\xBF, which becomes part of the "
              "ANSI target's name; remove it with `LC_ALL=C sed -i --follow-symlinks '1s/^\\xEF\\xBB\\xBF//' NEWS.CFG`\n" +
                  tonightFor("WEEKLY", "BBSNEWS.ASC", "\\xEF\\xBB\\xBFBBSNEWS.ANS"),
              1},
        CheckSetup{"a configuration whose last entry a line feed alone ends, as after echo >> on a DOS file",
              [](const auto& s, auto&) { writeConfig(s, "WEEKLY\r\nEVENTS\r\nNEWITEM\n"); },
              "NEWS.CFG:7: error: a line feed alone ends this line, so a run reads the name NEWITEM\\n with the "
              "line feed in it; end each line in CR LF once with `LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' NEWS.CFG`\n" +
                  kTonight,
              1, false, 3},
        CheckSetup{"a configuration name that the shaping shortens",
              [](const auto&, auto& l) { l.configName = "NEWS.CFGX"; },
              "NEWS.CFGX: warning: NEWS.CFGX is read as NEWS.CFG; write NEWS.CFG to name the file the run reads, or "
              "rename the file (no command is given, as which of the two names is meant is the operator's to know)\n" +
                  replaced(kTonight, "NEWS.CFG:", "NEWS.CFGX:"),
              0},
        CheckSetup{"forty entries", [](const auto& s, auto&) { writeFortyEntries(s); }, tonightFor("E01"), 0},
        CheckSetup{"a 41st entry",
              [](const auto& s, auto&) {
                std::string entries;
                for (int i = 0; i < 40; ++i) entries += "WEEKLY\r\n";
                writeConfig(s, entries + "EXTRA\r\n");
              },
              "NEWS.CFG:45: error: entry 41 is one too many; a run takes at most 40 entries"
              "; take out entries with a text editor until no more than that many are left (no command is "
              "given, as which to take out is the operator's to choose)\n" + kNoSelection, 1},
        CheckSetup{"a 41st entry that is a trailing blank line",
              [](const auto& s, auto&) {
                std::string entries;
                for (int i = 0; i < 40; ++i) entries += "WEEKLY\r\n";
                writeConfig(s, entries + "\r\n");
              },
              "NEWS.CFG:45: error: entry 41 is one too many; a run takes at most 40 entries (it is blank: delete "
              "the empty line at the end with a text editor; no command is given, as one that deletes a line by its "
              "number deletes another once the file has changed)\n" +
                  kNoSelection,
              1},
        CheckSetup{"blanks at the ends of a line",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\n BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: warning: blanks at the start or end of the line are part of the name"
              "; where they are not meant, delete them with a text editor (no command is given, as whether "
              "they belong to the name is the operator's to know)\n" +
                  tonightFor("WEEKLY", " BBSNEWS.ASC"),
              0},
        CheckSetup{"a blank entry line ends the rotation, after the empty state selected the entry below it",
              [](const auto& s, auto&) { writeConfig(s, "WEEKLY\r\n\r\nEVENTS\r\n"); },
              "NEWS.CFG:6: warning: blank entry line: the entry before it wraps to the first entry; left out of "
              "the rotation: EVENTS; delete the line with a text editor "
              "(no command is given: one that deletes a line by its number, pasted after another, deletes the wrong "
              "line)\n" +
                  tonightFor("EVENTS"),
              0},
        CheckSetup{"an entry listed twice hides the entries after its second copy",
              [](const auto& s, auto&) {
                writeConfig(s, "WEEKLY\r\nEVENTS\r\nWEEKLY\r\nHIDDEN\r\n");
                writeState(s, "EVENTS\r\n");
              },
              "NEWS.CFG:7: warning: entry WEEKLY repeats line 5, which alone is matched; left out of the rotation: "
              "HIDDEN; delete one of the two with a text editor "
              "(no command is given: one that deletes a line by its number, pasted after another, deletes the wrong "
              "line)\n" +
                  kTonight,
              0},
        // Names.
        CheckSetup{"an entry with a refused character", [](const auto& s, auto&) { writeConfig(s, "WEEK+LY\r\n"); },
              "NEWS.CFG:5: error: mono news file WEEK+LY.ASC of entry WEEK+LY is refused: holds a character no "
              "name may hold (a control character, \" + , : ; < = > [ ] | * or ?); give it a name without one (no "
              "command is given, as the new name is the operator's to choose)\n"
              "NEWS.CFG:5: error: ANSI news file WEEK+LY.ANS of entry WEEK+LY is refused: holds a character no "
              "name may hold (a control character, \" + , : ; < = > [ ] | * or ?); give it a name without one (no "
              "command is given, as the new name is the operator's to choose)\n" +
                  tonightFor("WEEK+LY"),
              1},
        CheckSetup{"an entry of ten letters before a suffix with a dot",
              [](const auto& s, auto&) { s.write("NEWS.CFG", kHeader.substr(0, 26) + "\r\n.ASC\r\nWEEKLYNEWS\r\n"); },
              "NEWS.CFG:5: error: mono news file WEEKLYNEWS.ASC of entry WEEKLYNEWS is refused (WEEKLYNEWS is "
              "read as WEEKLYNE.WS): has a second dot in one part; give it a name with one dot a part (no command is "
              "given, as the new name is the operator's to choose)\n"
              "NEWS.CFG:5: warning: WEEKLYNEWS is read as WEEKLYNE.WS; write WEEKLYNE.WS to name the file the run "
              "reads, or rename the file (no command is given, as which of the two names is meant is the operator's "
              "to know)\n"
              "NEWS.CFG:5: error: ANSI news file WEEKLYNEWS of entry WEEKLYNEWS does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n"
              "NEWS.CFG: note: the next run selects WEEKLYNEWS and copies WEEKLYNEWS.ASC over BBSNEWS.ASC and "
              "WEEKLYNEWS over BBSNEWS.ANS; names without a directory are looked up in {START}\n",
              1},
        CheckSetup{"suffixes that the shaping cuts",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANSI\r\n.ASCII\r\nWEEKLY\r\n"); },
              "NEWS.CFG:5: warning: WEEKLY.ASCII is read as WEEKLY.ASC; write WEEKLY.ASC to name the file the run reads, or "
              "rename the file (no command is given, as which of the two names is meant is the operator's to know)\n"
              "NEWS.CFG:5: warning: WEEKLY.ANSI is read as WEEKLY.ANS; write WEEKLY.ANS to name the file the run reads, or "
              "rename the file (no command is given, as which of the two names is meant is the operator's to know)\n"
              "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASCII over BBSNEWS.ASC and "
              "WEEKLY.ANSI over BBSNEWS.ANS; names without a directory are looked up in {START}\n",
              0},
        CheckSetup{"an entry whose name grows too long", [](const auto& s, auto&) { writeConfig(s, deepEntry() + "\r\n"); },
              "NEWS.CFG:5: error: mono news file " + deepEntry() + ".ASC of entry " + deepEntry() +
                  " is refused: is longer than 129 characters once resolved"
                  "; give it a shorter path (no command is given, as the new path is the operator's to choose)\n"
                  "NEWS.CFG:5: error: ANSI news file " + deepEntry() + ".ANS of entry " + deepEntry() +
                  " is refused: is longer than 129 characters once resolved"
                  "; give it a shorter path (no command is given, as the new path is the operator's to choose)\n" + tonightFor(deepEntry()),
              1},
        CheckSetup{"an entry on another drive", [](const auto& s, auto&) { writeConfig(s, "D:WEEKLY\r\n"); },
              "NEWS.CFG:5: error: mono news file D:WEEKLY.ASC of entry D:WEEKLY is refused: names a drive this "
              "system does not have; name a drive it has (no command is given, as which one is meant is the "
              "operator's to know)\n"
              "NEWS.CFG:5: error: ANSI news file D:WEEKLY.ANS of entry D:WEEKLY is refused: names a drive this "
              "system does not have; name a drive it has (no command is given, as which one is meant is the "
              "operator's to know)\n" +
                  tonightFor("D:WEEKLY"),
              1},
        CheckSetup{"an entry naming a reserved device", [](const auto& s, auto&) { writeConfig(s, "PRN\r\n"); },
              "NEWS.CFG:5: error: mono news file PRN.ASC of entry PRN is refused: names a device the run cannot "
              "open; give it the name of a file (no command is given, as the new name is the operator's to choose)\n"
              "NEWS.CFG:5: error: ANSI news file PRN.ANS of entry PRN is refused: names a device the run cannot "
              "open; give it the name of a file (no command is given, as the new name is the operator's to choose)\n" +
                  tonightFor("PRN"),
              1},
        CheckSetup{"an entry naming the null device is not read", [](const auto& s, auto&) { writeConfig(s, "NUL\r\n"); },
              "NEWS.CFG:5: warning: mono news file NUL.ASC of entry NUL names the device CON or NUL, not a file"
              "; give the entry another name (no command is given, as the new name is the operator's to "
              "choose)\n"
              "NEWS.CFG:5: warning: ANSI news file NUL.ANS of entry NUL names the device CON or NUL, not a file"
              "; give the entry another name (no command is given, as the new name is the operator's to "
              "choose)\n" +
                  tonightFor("NUL"),
              0},
        // News files.
        CheckSetup{"a missing news file", [](const auto& s, auto&) { fs::remove(s.path() / "WEEKLY.ASC"); },
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n" + kTonight, 1},
        CheckSetup{"a news file of a later entry missing", [](const auto& s, auto&) { fs::remove(s.path() / "EVENTS.ANS"); },
              "NEWS.CFG:6: error: ANSI news file EVENTS.ANS of entry EVENTS does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n" + kTonight, 1, false, 2},
        CheckSetup{"a news file that is a directory",
              [](const auto& s, auto&) {
                fs::remove(s.path() / "WEEKLY.ANS");
                fs::create_directory(s.path() / "WEEKLY.ANS");
              },
              "NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY is a directory"
              "; name a file (no command is given, as removing the directory could lose what it holds)\n" + kTonight, 1},
        CheckSetup{"a news file that is a FIFO", [](const auto& s, auto&) { replaceWithFifo(s, "WEEKLY.ASC"); },
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY cannot be read (no read permission, "
              "or a FIFO); let the user this check runs as read it, or name a file (no command is given, as the "
              "system does not tell which of the two it is)\n" + kTonight,
              1},
        CheckSetup{"a news file without read permission",
              [](const auto& s, auto&) { setMode(s, "WEEKLY.ASC", fs::perms::none); },
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY cannot be read (no read permission, "
              "or a FIFO); let the user this check runs as read it, or name a file (no command is given, as the "
              "system does not tell which of the two it is)\n" + kTonight,
              1, true},
        CheckSetup{"a news file that links to a device",
              [](const auto& s, auto&) { s.replaceWithLink("WEEKLY.ASC", "/dev/zero"); },
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY is a device, not a file"
              "; name a file (no command is given, as what uses the device is the operator's to know)\n" + kTonight,
              1},
        CheckSetup{"a news file that links to the terminal is not read",
              [](const auto& s, auto&) { s.replaceWithLink("WEEKLY.ANS", "/dev/tty"); },
              "NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY reaches the terminal through a link: a "
              "run there waits for the keyboard, and a run without one (cron, a service) ends in the advice"
              "; name a file (no command is given, as what the link serves is the operator's to know)\n" +
                  kTonight,
              1},
        CheckSetup{"a news file with a line of 32,766 bytes",
              [](const auto& s, auto&) { s.write("WEEKLY.ASC", "SHORT\r\n" + std::string(32766, 'x') + "\r\n"); },
              kTonight, 0},
        CheckSetup{"a news file with a line of 32,767 bytes",
              [](const auto& s, auto&) { s.write("WEEKLY.ASC", "SHORT\r\n" + kLongLine + "\r\n"); },
              "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY has a line of 32,767 bytes or more"
              "; shorten its lines with a text editor (no command is given, as where to break them is the "
              "operator's to choose)\n" +
                  kTonight,
              1},
        CheckSetup{"a long news file with line feeds only",
              [](const auto& s, auto&) {
                std::string lines;
                while (lines.size() < 40000) lines += "A LINE OF NEWS\n";
                s.write("WEEKLY.ANS", lines);
              },
              "NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY has a line of 32,767 bytes or more, as "
              "its lines end in a line feed alone; convert it once with `unix2dos -f --follow-symlink WEEKLY.ANS` (from the "
              "dos2unix package; without -f it skips a file with escape codes)\n" + kTonight,
              1},
        CheckSetup{"a short news file with line feeds only",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "FIRST LINE\nSECOND LINE\n"); },
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: its lines end in a line feed "
              "alone, so it is copied as one line; convert it once with `unix2dos -f --follow-symlink WEEKLY.ANS` (from the dos2unix "
              "package; without -f it skips a file with escape codes)\n" + kTonight,
              0},
        CheckSetup{"a news file converted twice, its lines ending in CR CR LF",
              [](const auto& s, auto&) { s.write("WEEKLY.ANS", "\x1B[1mFIRST\r\r\nSECOND\r\r\n"); },
              "NEWS.CFG:5: warning: ANSI news file WEEKLY.ANS of entry WEEKLY: its lines end in CR CR LF, as after "
              "converting it twice, so the copy puts an empty line after each; end each line in one CR LF with "
              "`LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' WEEKLY.ANS`\n" + kTonight,
              0},
        // Targets.
        CheckSetup{"a mono target with a refused character",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBS|NEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: error: mono target BBS|NEWS.ASC is refused: holds a character no name may hold (a "
              "control character, \" + , : ; < = > [ ] | * or ?); give it a name without one (no "
              "command is given, as the new name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", "BBS|NEWS.ASC"),
              1},
        CheckSetup{"a mono target in a missing directory",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nNOSUCH\\BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: error: mono target NOSUCH\\BBSNEWS.ASC: its directory does not exist"
              "; make it, or name the directory meant (no command is given, as which is meant is the "
              "operator's to know)\n" +
                  tonightFor("WEEKLY", "NOSUCH\\BBSNEWS.ASC"),
              1},
        CheckSetup{"an ANSI target in a directory whose long name the shaping shortens",
              [](const auto& s, auto&) {
                fs::create_directory(s.path() / "textfiles");
                s.write("NEWS.CFG", "textfiles/BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
              },
              "NEWS.CFG:1: error: ANSI target textfiles/BBSNEWS.ANS: its directory does not exist (the directory "
              "part textfiles is read as textfile.s, its DOS form, which is why it is not found: give the directory "
              "a link with a short name, or start the run there)"
              "; make it, or name the directory meant (no command is given, as which is meant is the "
              "operator's to know)\n" +
                  tonightFor("WEEKLY", "BBSNEWS.ASC", "textfiles/BBSNEWS.ANS"),
              1},
        CheckSetup{"a mono target whose TYPE command is 124 characters",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + typeOf124() + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
              },
              tonightFor("WEEKLY", typeOf124()), 0},
        CheckSetup{"a mono target whose TYPE command is 125 characters",
              [](const auto& s, auto&) {
                fs::create_directory(s.path() / "D");
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + typeOf125() + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
              },
              "NEWS.CFG:2: error: mono target " + typeOf125() + ": its TYPE command would pass 124 characters"
              "; give it a shorter name (no command is given, as the new name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", typeOf125()),
              1},
        CheckSetup{"a mono target whose TYPE command passes 124 characters",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + typePassing124() + "\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
              },
              "NEWS.CFG:2: error: mono target " + typePassing124() + ": its TYPE command would pass 124 characters"
              "; give it a shorter name (no command is given, as the new name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", typePassing124()),
              1},
        CheckSetup{"a mono target that cannot be written",
              [](const auto& s, auto&) { setMode(s, "BBSNEWS.ASC", fs::perms::owner_read | fs::perms::others_read); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC cannot be written (owned by {USER}; this check runs as "
              "{USER}); `chmod u+w BBSNEWS.ASC` lets its owner write it\n" + kTonight,
              1, true},
        CheckSetup{"a missing ANSI target in a directory that cannot be written",
              [](const auto& s, auto&) {
                fs::remove(s.path() / "BBSNEWS.ANS");
                writeState(s, "");
                giveToBoardUser(s, "CURRENT.SCN");
                setMode(s, ".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
              },
              "NEWS.CFG:1: error: ANSI target BBSNEWS.ANS: its directory {START} is not writable by its owner {USER}, the "
              "user this check runs as; `chmod u+w {START}` lets {USER} write it\n" + kTonight, 1, true},
        CheckSetup{"a mono target that is a FIFO", [](const auto& s, auto&) { replaceWithFifo(s, "BBSNEWS.ASC"); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is a FIFO or a socket, not a file"
              "; name a file (no command is given, as what uses it is the operator's to know)\n" + kTonight, 1},
        CheckSetup{"an ANSI target that is a socket", [](const auto& s, auto&) { replaceWithSocket(s, "BBSNEWS.ANS"); },
              "NEWS.CFG:1: error: ANSI target BBSNEWS.ANS is a FIFO or a socket, not a file"
              "; name a file (no command is given, as what uses it is the operator's to know)\n" + kTonight, 1},
        CheckSetup{"a mono target that links to a device",
              [](const auto& s, auto&) { s.replaceWithLink("BBSNEWS.ASC", "/dev/zero"); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is a device, not a file"
              "; name a file (no command is given, as what uses the device is the operator's to know)\n" + kTonight, 1},
        CheckSetup{"a mono target that links to itself",
              [](const auto& s, auto&) { s.replaceWithLink("BBSNEWS.ASC", "BBSNEWS.ASC"); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is a link that leads to no place a file can be (a loop, "
              "or a directory that does not exist)"
              "; mend the link or name another file (no command is given, as where it should lead is the "
              "operator's to know)\n" + kTonight,
              1},
        CheckSetup{"an ANSI target that links into a missing directory",
              [](const auto& s, auto&) { s.replaceWithLink("BBSNEWS.ANS", "NOSUCH/BBSNEWS.ANS"); },
              "NEWS.CFG:1: error: ANSI target BBSNEWS.ANS is a link that leads to no place a file can be (a loop, "
              "or a directory that does not exist)"
              "; mend the link or name another file (no command is given, as where it should lead is the "
              "operator's to know)\n" + kTonight,
              1},
        CheckSetup{"an ANSI target that links to a file not yet made, in a directory that exists",
              [](const auto& s, auto&) {
                fs::create_directory(s.path() / "SHOWN");
                s.replaceWithLink("BBSNEWS.ANS", "SHOWN/BBSNEWS.ANS");
              },
              kTonight, 0},
        // Where a link leads is where the system's walk of it ends: each
        // directory link followed, ".." taken from where it led.
        CheckSetup{"an ANSI target linked through a directory link to where the mono target will be made",
              [](const auto& s, auto& l) {
                linkThroughDirectoryLinks(s, l);
                s.replaceWithLink("BBSNEWS.ANS", "L/BBSNEWS.ASC");
              },
              kTargetsOneFile + kTonight, 1},
        CheckSetup{"an ANSI target linked through two directory links to where the mono target will be made",
              [](const auto& s, auto& l) {
                linkThroughDirectoryLinks(s, l);
                s.replaceWithLink("BBSNEWS.ANS", "M/L/BBSNEWS.ASC");
              },
              kTargetsOneFile + kTonight, 1},
        CheckSetup{"an ANSI target linked by a chain of links through a directory link to the mono target's place",
              [](const auto& s, auto& l) {
                linkThroughDirectoryLinks(s, l);
                fs::create_symlink("L/BBSNEWS.ASC", s.path() / "CHAIN");
                s.replaceWithLink("BBSNEWS.ANS", "CHAIN");
              },
              kTargetsOneFile + kTonight, 1},
        CheckSetup{"an ANSI target linked by its full path through a directory link to the mono target's place",
              [](const auto& s, auto& l) {
                linkThroughDirectoryLinks(s, l);
                s.replaceWithLink("BBSNEWS.ANS", s.path() / "L" / "BBSNEWS.ASC");
              },
              kTargetsOneFile + kTonight, 1},
        CheckSetup{"a mono target linked through a directory link to CURRENT.SCN before it is made",
              [](const auto& s, auto& l) {
                linkThroughDirectoryLinks(s, l);
                s.replaceWithLink("BBSNEWS.ASC", "L/CURRENT.SCN");
                l.holdsAfter = {{"CURRENT.SCN", "WEEKLY\r\n"}};
              },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is the state file CURRENT.SCN; the run refuses to "
              "overwrite a file it keeps: name another target (no command is given, as "
              "its name is the operator's to choose)\n" + kTonight,
              1},
        CheckSetup{"an ANSI target linked to .. after a directory link, which leads into the link's directory",
              [](const auto& s, auto& l) {
                firstNightOfTwoVariants(s);
                fs::create_directories(s.path() / "real" / "deep");
                fs::create_symlink("real/deep", s.path() / "S");
                s.replaceWithLink("BBSNEWS.ANS", "S/../BBSNEWS.ASC");
                l.holdsAfter = {{"BBSNEWS.ASC", "WEEKLY MONO\r\n"}, {"real/BBSNEWS.ASC", "WEEKLY ANSI\r\n"}};
              },
              kTonight, 0},
        CheckSetup{"an ANSI target linked by its full path to .. after a directory link",
              [](const auto& s, auto& l) {
                firstNightOfTwoVariants(s);
                fs::create_directories(s.path() / "real" / "deep");
                fs::create_symlink("real/deep", s.path() / "S");
                s.replaceWithLink("BBSNEWS.ANS", s.path() / "S" / ".." / "BBSNEWS.ASC");
                l.holdsAfter = {{"BBSNEWS.ASC", "WEEKLY MONO\r\n"}, {"real/BBSNEWS.ASC", "WEEKLY ANSI\r\n"}};
              },
              kTonight, 0},
        // Targets that are files the run keeps.
        CheckSetup{"a mono target that links to the entry's mono news file",
              [](const auto& s, auto&) { s.replaceWithLink("BBSNEWS.ASC", "WEEKLY.ASC"); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is mono news file WEEKLY.ASC of entry WEEKLY on line 5 "
              "under another name or a link; the copy refuses to overwrite its source"
              ": name another target (no command is given, as its name is the operator's to choose)\n" + kTonight,
              1},
        CheckSetup{"an ANSI target that spells a later entry's ANSI news file otherwise",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", ".\\events.ans\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n");
              },
              "NEWS.CFG:1: error: ANSI target .\\events.ans is ANSI news file EVENTS.ANS of entry EVENTS on line 6; "
              "the run refuses to overwrite a file it keeps: name another target (no command is given, as its name is "
              "the operator's to choose)\n" +
                  tonightFor("WEEKLY", "BBSNEWS.ASC", ".\\events.ans"),
              1},
        CheckSetup{"a mono target that is the entry's ANSI news file",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nWEEKLY.ANS\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: error: mono target WEEKLY.ANS is ANSI news file WEEKLY.ANS of entry WEEKLY on line 5; "
              "the run refuses to overwrite a file it keeps"
              ": name another target (no command is given, as its name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", "WEEKLY.ANS"),
              1},
        CheckSetup{"a mono target that is the configuration",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nnews.cfg\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: error: mono target news.cfg is the configuration NEWS.CFG; the run refuses to overwrite "
              "a file it keeps: name another target (no command is given, as "
              "its name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", "news.cfg"),
              1},
        CheckSetup{"an ANSI target that is CURRENT.SCN",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "CURRENT.SCN\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:1: error: ANSI target CURRENT.SCN is the state file CURRENT.SCN; the run refuses to "
              "overwrite a file it keeps: name another target (no command is given, as "
              "its name is the operator's to choose)\n" +
                  tonightFor("WEEKLY", "BBSNEWS.ASC", "CURRENT.SCN"),
              1},
        CheckSetup{"a mono target linked to CURRENT.SCN before it is made",
              [](const auto& s, auto&) { s.replaceWithLink("BBSNEWS.ASC", "CURRENT.SCN"); },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is the state file CURRENT.SCN; the run refuses to "
              "overwrite a file it keeps: name another target (no command is given, as "
              "its name is the operator's to choose)\n" + kTonight,
              1},
        // A link leads only where it is spelled: made through it, current.scn
        // is a second file beside CURRENT.SCN.
        CheckSetup{"a mono target linked to where CURRENT.SCN, in other letter case, will be made",
              [](const auto& s, auto& l) {
                firstNightOfTwoVariants(s);
                s.replaceWithLink("BBSNEWS.ASC", "current.scn");
                l.holdsAfter = {{"current.scn", "WEEKLY MONO\r\n"}, {"CURRENT.SCN", "WEEKLY\r\n"}};
              },
              kTonight, 0},
        CheckSetup{"two targets that the copies would make one file",
              [](const auto& s, auto&) {
                fs::remove(s.path() / "BBSNEWS.ASC");
                s.replaceWithLink("BBSNEWS.ANS", "BBSNEWS.ASC");
              },
              kTargetsOneFile + kTonight,
              1},
        CheckSetup{"two targets that are one file",
              [](const auto& s, auto&) {
                s.replaceWithLink("BBSNEWS.ANS", "BBSNEWS.ASC");
              },
              kTargetsOneFile + kTonight,
              1},
        CheckSetup{"two targets that are two names of one file",
              [](const auto& s, auto&) {
                fs::remove(s.path() / "BBSNEWS.ASC");
                fs::create_hard_link(s.path() / "BBSNEWS.ANS", s.path() / "BBSNEWS.ASC");
              },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC is ANSI target BBSNEWS.ANS of line 1, one file: the ANSI "
              "copy would overwrite the mono one, so the run refuses both; they are two names of it: `rm "
              "BBSNEWS.ASC` lets the run make BBSNEWS.ASC a file of its own\n" + kTonight,
              1},
        CheckSetup{"two targets that both lines name, in other letter case",
              [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nbbsnews.ans\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
              "NEWS.CFG:2: error: mono target bbsnews.ans is ANSI target BBSNEWS.ANS of line 1, one file: the ANSI "
              "copy would overwrite the mono one, so the run refuses both; both lines name that file: write on line "
              "2 the name the board shows its mono news under, which no command can know\n" +
                  tonightFor("WEEKLY", "bbsnews.ans"),
              1},
        // The state file.
        CheckSetup{"CURRENT.SCN naming no entry",
              [](const auto& s, auto&) {
                writeState(s, "OLDNEWS\r\n");
                s.write("OLDNEWS.ASC", "OLD\r\n");
                s.write("OLDNEWS.ANS", "OLD\r\n");
              },
              "CURRENT.SCN: warning: names OLDNEWS, which is no entry, so the rotation stays on it; `: > CURRENT.SCN` "
              "empties it, and the next run starts over at the first entry\n" +
                  tonightFor("OLDNEWS"),
              0},
        CheckSetup{"CURRENT.SCN naming an entry in other letter case",
              [](const auto& s, auto&) { writeState(s, "Weekly\r\n"); },
              "CURRENT.SCN: warning: names Weekly, which line 5 spells WEEKLY; letter case counts, so the "
              "rotation stays on it; `printf '%s\\r\\n' WEEKLY > CURRENT.SCN` names the entry as that line spells it\n" +
                  tonightFor("Weekly"),
              0},
        CheckSetup{"CURRENT.SCN naming an entry in other letter case, the news after it with line feeds alone",
              [](const auto& s, auto&) {
                writeState(s, "Weekly\r\n");
                s.write("EVENTS.ASC", "NEWS\nMORE\n");
              },
              "CURRENT.SCN: warning: names Weekly, which line 5 spells WEEKLY; letter case counts, so the "
              "rotation stays on it; `printf '%s\\r\\n' WEEKLY > CURRENT.SCN` names the entry as that line spells it\n"
              "NEWS.CFG:6: warning: mono news file EVENTS.ASC of entry EVENTS: its lines end in a line feed alone, so "
              "it is copied as one line; convert it once with `unix2dos -f --follow-symlink EVENTS.ASC` (from the "
              "dos2unix package; without -f it skips a file with escape codes)\n" +
                  tonightFor("Weekly"),
              0},
        CheckSetup{"CURRENT.SCN written with a line feed alone",
              [](const auto& s, auto&) { writeState(s, "EVENTS\n"); },
              "CURRENT.SCN: error: its line ends in a line feed alone, so every run reads the name as EVENTS\\n, "
              "fails and writes it back so; `printf '%s\\r\\n' EVENTS > CURRENT.SCN` sets it right\n" +
                  tonightFor("EVENTS\\n"),
              1},
        CheckSetup{"CURRENT.SCN that is a directory",
              [](const auto& s, auto&) { fs::create_directory(s.path() / "CURRENT.SCN"); },
              "CURRENT.SCN: error: cannot be read: is a directory"
              "; name a file (no command is given, as removing the directory could lose what it holds)\n" + kNoSelection, 1},
        CheckSetup{"CURRENT.SCN that is a FIFO", [](const auto& s, auto&) { replaceWithFifo(s, "CURRENT.SCN"); },
              "CURRENT.SCN: error: cannot be read: cannot be read (no read permission, or a FIFO)"
              "; let the user this check runs as read it, or name a file (no command is given, as the system "
              "does not tell which of the two it is)\n" + kNoSelection,
              1},
        CheckSetup{"CURRENT.SCN that cannot be read",
              [](const auto& s, auto&) {
                writeState(s, "EVENTS\r\n");
                giveToBoardUser(s, "CURRENT.SCN");
                setMode(s, "CURRENT.SCN", fs::perms::none);
              },
              "CURRENT.SCN: error: cannot be read: cannot be read (no read permission, or a FIFO)"
              "; let the user this check runs as read it, or name a file (no command is given, as the system "
              "does not tell which of the two it is)\n" + kNoSelection,
              1, true},
        CheckSetup{"CURRENT.SCN left behind by another user",
              [](const auto& s, auto&) {
                writeState(s, "EVENTS\r\n");
                setMode(s, "CURRENT.SCN", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
              },
              "CURRENT.SCN: error: CURRENT.SCN cannot be rewritten by {USER}, the user this check runs as: it belongs "
              "to {MAKER}; as root, `chown {USER}: CURRENT.SCN` gives it back\n" + kNoSelection,
              1, true, 1, false, true},
        CheckSetup{"CURRENT.SCN and both targets left behind by a run as root, told in one finding",
              [](const auto& s, auto&) {
                writeState(s, "EVENTS\r\n");
                for (const char* name : {"CURRENT.SCN", "BBSNEWS.ASC", "BBSNEWS.ANS"}) giveToTestUser(s, name);
              },
              "CURRENT.SCN: error: CURRENT.SCN, BBSNEWS.ASC and BBSNEWS.ANS cannot be rewritten by {USER}, the user "
              "this check runs as: they belong to {MAKER}; as root, `chown {USER}: CURRENT.SCN BBSNEWS.ASC "
              "BBSNEWS.ANS` gives them back\n" + kNoSelection,
              1, true, 1, false, true},
        CheckSetup{"a target left behind by a run as root",
              [](const auto& s, auto&) { giveToTestUser(s, "BBSNEWS.ANS"); },
              "NEWS.CFG:1: error: BBSNEWS.ANS cannot be rewritten by {USER}, the user this check runs as: it belongs "
              "to {MAKER}; as root, `chown {USER}: BBSNEWS.ANS` gives it back\n" + kTonight,
              1, true, 1, false, true},
        CheckSetup{"a missing CURRENT.SCN in a directory that cannot be written",
              [](const auto& s, auto&) {
                setMode(s, ".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
              },
              "CURRENT.SCN: error: cannot be created: its directory {START} is not writable by its owner {USER}, the "
              "user this check runs as; `chmod u+w {START}` lets {USER} write it\n" + kNoSelection, 1, true},
        CheckSetup{"CURRENT.SCN that links into a missing directory",
              [](const auto& s, auto&) { s.replaceWithLink("CURRENT.SCN", "NOSUCH/CURRENT.SCN"); },
              "CURRENT.SCN: error: cannot be created: is a link that leads to no place a file can be (a loop, or a "
              "directory that does not exist); mend the link or name another file (no command is given, as where it "
              "should lead is the operator's to know)\n" + kNoSelection,
              1},
        CheckSetup{"CURRENT.SCN that links to the terminal is not read",
              [](const auto& s, auto&) { s.replaceWithLink("CURRENT.SCN", "/dev/tty"); },
              "CURRENT.SCN: error: cannot be read: reaches the terminal through a link: a run there waits for the "
              "keyboard, and a run without one (cron, a service) ends in the advice"
              "; name a file (no command is given, as what the link serves is the operator's to know)\n" + kNoSelection,
              1},
        CheckSetup{"CURRENT.SCN that links to the null device",
              [](const auto& s, auto&) { s.replaceWithLink("CURRENT.SCN", "/dev/null"); },
              "CURRENT.SCN: error: reaches the null device through a link, which would forget the state every night; "
              "a run refuses it and ends in the advice; `rm CURRENT.SCN` removes the link, and the next run starts "
              "over at the first entry\n" + kNoSelection,
              1},
        CheckSetup{"CURRENT.SCN that links to a pseudo-terminal master",
              [](const auto& s, auto&) { s.replaceWithLink("CURRENT.SCN", "/dev/ptmx"); },
              "CURRENT.SCN: error: cannot be read: is a device, not a file"
              "; name a file (no command is given, as what uses the device is the operator's to know)\n" + kNoSelection, 1},
        CheckSetup{"CURRENT.SCN read-locked past its end by a user who may only read it",
              [](const auto& s, auto& l) {
                s.write("CURRENT.SCN", "");
                holdReadLocks(s, l, "CURRENT.SCN");
                // The run waits out the lock before it ends in the advice.
                l.runLimit = std::chrono::seconds(90);
              },
              "CURRENT.SCN: warning: others may read it, and whoever may read it may lock it and keep every run "
              "waiting; nothing but a run reads it: `chmod o-r CURRENT.SCN` takes their access away\n"
              "CURRENT.SCN: error: is locked now by process {HOLDER} of user {HOLDER_USER}; a run started now waits "
              "up to 60 seconds for it, then ends in the advice and changes nothing; the lock goes when the process "
              "ends (`kill {HOLDER}`)\n" + kTonight,
              1},
        CheckSetup{"CURRENT.SCN that others may read",
              [](const auto& s, auto&) {
                s.write("CURRENT.SCN", "");
                setMode(s, "CURRENT.SCN", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
              },
              "CURRENT.SCN: warning: others may read it, and whoever may read it may lock it and keep every run "
              "waiting; nothing but a run reads it: `chmod o-r CURRENT.SCN` takes their access away\n" + kTonight,
              0},
        CheckSetup{"CURRENT.SCN on a file system mounted read-only",
              [](const auto& s, auto& l) {
                writeState(s, "WEEKLY\r\n");
                copyToReadOnlyMount(s, l, {"NEWS.CFG", "CURRENT.SCN", "WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC",
                                           "EVENTS.ANS", "BBSNEWS.ASC", "BBSNEWS.ANS"});
                l.startIn = "RO";
              },
              "CURRENT.SCN: error: cannot be rewritten: its file system is mounted read-only"
              "; mount it for writing, or name a file on another one (no command is given, as whether it may "
              "be written is the operator's to know)\n" + kNoSelection, 1},
        CheckSetup{"a missing CURRENT.SCN on a file system mounted read-only",
              [](const auto& s, auto& l) {
                copyToReadOnlyMount(s, l, {"NEWS.CFG", "WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC", "EVENTS.ANS",
                                           "BBSNEWS.ASC", "BBSNEWS.ANS"});
                l.startIn = "RO";
              },
              "CURRENT.SCN: error: cannot be created: its file system is mounted read-only"
              "; mount it for writing, or name a file on another one (no command is given, as whether it may "
              "be written is the operator's to know)\n" + kNoSelection, 1},
        CheckSetup{"a mono target on a file system with less room than the news",
              [](const auto& s, auto& l) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\nROOM\\BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
                // Its last block only partly filled, it takes the block all the same.
                s.write("WEEKLY.ASC", newsOfKiB(63) + "LAST\r\n");
                mountNearlyFull(s, l, 8192);
              },
              "NEWS.CFG:2: error: mono target ROOM\\BBSNEWS.ASC needs 61,440 bytes more than it holds for the news "
              "of WEEKLY, and its file system {DIR}/ROOM has 8,192 free; the copy stops where the room ends and the "
              "run ends in the advice; free 53,248 bytes on {DIR}/ROOM (no command is given, as what may "
              "go is the operator's to choose)\n" + tonightFor("WEEKLY", "ROOM\\BBSNEWS.ASC"),
              1},
        CheckSetup{"an ANSI target with room for its news only without the mono copy",
              [](const auto& s, auto& l) {
                s.write("NEWS.CFG", "ROOM\\BBSNEWS.ANS\r\nROOM\\BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
                s.write("WEEKLY.ASC", newsOfKiB(8));
                s.write("WEEKLY.ANS", newsOfKiB(8));
                mountNearlyFull(s, l, 8192);
              },
              "NEWS.CFG:1: error: ANSI target ROOM\\BBSNEWS.ANS needs 8,192 bytes more than it holds for the news of "
              "WEEKLY, and its file system {DIR}/ROOM has 4,096 free after the mono copy; the copy stops where the "
              "room ends and the run ends in the advice; free 4,096 bytes on {DIR}/ROOM (no command is given, as what may "
              "go is the operator's to choose)\n" +
                  tonightFor("WEEKLY", "ROOM\\BBSNEWS.ASC", "ROOM\\BBSNEWS.ANS"),
              1},
        CheckSetup{"news larger than the file size limit",
              [](const auto& s, auto& l) {
                s.write("WEEKLY.ASC", newsOfKiB(10));
                l.fileSizeLimit = 8192;
              },
              "NEWS.CFG:2: error: mono target BBSNEWS.ASC would grow to 10,240 bytes, past the file size limit of "
              "8,192 bytes this check runs under, so a run under it stops the copy there and ends in the advice; "
              "start the run where no such limit holds (`ulimit -f unlimited` lifts it, where the hard limit "
              "allows)\n" + kTonight,
              1},
        CheckSetup{"news as large as the file size limit",
              [](const auto& s, auto& l) {
                s.write("WEEKLY.ASC", newsOfKiB(8));
                l.fileSizeLimit = 8192;
              },
              kTonight, 0},
        CheckSetup{"a mono target on a file system mounted read-only",
              [](const auto& s, auto& l) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\nRO\\BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
                copyToReadOnlyMount(s, l, {"BBSNEWS.ASC"});
              },
              "NEWS.CFG:2: error: mono target RO\\BBSNEWS.ASC cannot be written: its file system is mounted "
              "read-only; mount it for writing, or name a file on another one (no command is given, as whether it may "
              "be written is the operator's to know)\n" + tonightFor("WEEKLY", "RO\\BBSNEWS.ASC"),
              1},
        // A state file that is a file the rotation reads.
        CheckSetup{"CURRENT.SCN that is a hard link to the configuration",
              [](const auto& s, auto&) { replaceWithHardLink(s, "CURRENT.SCN", "NEWS.CFG"); },
              "CURRENT.SCN: error: is the configuration NEWS.CFG itself, through a link or another spelling; a run "
              "refuses to write the rotation's state over the file it reads, and ends in the advice; `cp NEWS.CFG "
              "NEWS.CFG.new && mv NEWS.CFG.new NEWS.CFG && rm CURRENT.SCN` gives the configuration a file of its own, "
              "and the rotation starts over at the first entry\n" + kNoSelection,
              1},
        CheckSetup{"a configuration that links to CURRENT.SCN",
              [](const auto& s, auto&) {
                fs::rename(s.path() / "NEWS.CFG", s.path() / "CURRENT.SCN");
                s.replaceWithLink("NEWS.CFG", "CURRENT.SCN");
              },
              "CURRENT.SCN: error: is the configuration NEWS.CFG itself, through a link or another spelling; a run "
              "refuses to write the rotation's state over the file it reads, and ends in the advice; `cp NEWS.CFG "
              "NEWS.CFG.new && mv NEWS.CFG.new NEWS.CFG && rm CURRENT.SCN` gives the configuration a file of its own, "
              "and the rotation starts over at the first entry\n" + kNoSelection,
              1},
        CheckSetup{"the configuration named CURRENT.SCN",
              [](const auto& s, auto& l) {
                fs::rename(s.path() / "NEWS.CFG", s.path() / "CURRENT.SCN");
                l.configName = "CURRENT.SCN";
              },
              "CURRENT.SCN: error: is the configuration CURRENT.SCN itself, by its own name; a run refuses to write "
              "the rotation's state over the file it reads, and ends in the advice; `mv -n CURRENT.SCN NEWS.CFG` gives "
              "the configuration a name of its own, to give the run in place of CURRENT.SCN\n" +
                  replaced(kNoSelection, "NEWS.CFG:", "CURRENT.SCN:"),
              1},
        CheckSetup{"the configuration named CURRENT.SCN in other letter case",
              [](const auto& s, auto& l) {
                fs::rename(s.path() / "NEWS.CFG", s.path() / "CURRENT.SCN");
                l.configName = "current.scn";
              },
              "CURRENT.SCN: error: is the configuration current.scn itself, by its own name; a run refuses to write "
              "the rotation's state over the file it reads, and ends in the advice; `mv -n CURRENT.SCN NEWS.CFG` gives "
              "the configuration a name of its own, to give the run in place of current.scn\n" +
                  replaced(kNoSelection, "NEWS.CFG:", "current.scn:"),
              1},
        CheckSetup{"CURRENT.SCN that is a hard link to a later entry's mono news file",
              [](const auto& s, auto&) { replaceWithHardLink(s, "CURRENT.SCN", "EVENTS.ASC"); },
              "CURRENT.SCN: error: is mono news file EVENTS.ASC of entry EVENTS on line 6, through a link or another "
              "spelling; a run refuses to write the rotation's state over a file it reads, and ends in the advice; "
              "`cp EVENTS.ASC EVENTS.ASC.new && mv EVENTS.ASC.new EVENTS.ASC && rm CURRENT.SCN` gives the news file a "
              "file of its own, and the rotation starts over at the first entry\n" +
                  kNoSelection,
              1},
        CheckSetup{"an entry whose mono news file is CURRENT.SCN by its own name",
              [](const auto& s, auto&) {
                s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.SCN\r\nWEEKLY\r\nCURRENT\r\n");
              },
              "CURRENT.SCN: error: is mono news file CURRENT.SCN of entry CURRENT on line 6, by its own name; a run "
              "refuses to write the rotation's state over a file it reads, and ends in the advice; give the entry "
              "another name and its news files names to match"
              " (no command is given, as the new name is the operator's to choose)\n" + kNoSelection,
              1},
        // Where the programs start.
        CheckSetup{"a start directory that has been deleted",
              [](const auto&, auto& l) {
                l.startIn = "GONE";
                l.startDirectoryRemoved = true;
                l.configName = "{DIR}/NEWS.CFG";
              },
              "CURRENT.SCN: error: cannot be read: needs the current directory, which is gone"
              "; start the run in a directory that exists (no command is given, as which one is meant is the "
              "operator's to know)\n"
              "{DIR}/NEWS.CFG: note: the next run ends in the advice before it selects an entry; names without a "
              "directory cannot be looked up: the current directory is gone\n",
              1},
        CheckSetup{"a start directory whose path is longer than the system takes",
              [](const auto& s, auto& l) {
                makeDeepDirectory(s);
                l.startIn = deepDirectory();
                l.configName = "{DIR}/NEWS.CFG";
                l.runShows = "File name too long\r\n";
              },
              "CURRENT.SCN: error: cannot be read: its path is longer than the system takes"
              "; give it a shorter path (no command is given, as the new path is the operator's to choose)\n"
              "{DIR}/NEWS.CFG: note: the configuration lies in {DIR}, outside the start directory {START}, where a "
              "run looks for CURRENT.SCN and every name without a directory; start in the configuration's "
              "directory: `cd {DIR} && newsjuggle --check NEWS.CFG`\n"
              "{DIR}/NEWS.CFG: note: the next run ends in the advice before it selects an entry; names without a "
              "directory are looked up in {START}\n",
              1},
        CheckSetup{"a configuration in a directory below the start directory, beside its news",
              [](const auto& s, auto& l) {
                fs::create_directory(s.path() / "NEWS");
                for (const char* name : {"NEWS.CFG", "WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC", "EVENTS.ANS"}) {
                  fs::rename(s.path() / name, s.path() / "NEWS" / name);
                }
                l.configName = "NEWS/NEWS.CFG";
              },
              "NEWS/NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n"
              "NEWS/NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n"
              "NEWS/NEWS.CFG:6: error: mono news file EVENTS.ASC of entry EVENTS does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n"
              "NEWS/NEWS.CFG:6: error: ANSI news file EVENTS.ANS of entry EVENTS does not exist"
              "; make it, or name the file meant (no command is given, as which is meant is the operator's to "
              "know)\n"
              "NEWS/NEWS.CFG: note: the configuration lies in {DIR}/NEWS, outside the start directory {DIR}, where "
              "a run looks for CURRENT.SCN and every name without a directory; start in the configuration's "
              "directory: `cd {DIR}/NEWS && newsjuggle --check NEWS.CFG`\n" +
                  replaced(kTonight, "NEWS.CFG:", "NEWS/NEWS.CFG:"),
              1},
        // The display's command interpreter.
        CheckSetup{"COMSPEC naming a program", [](const auto&, auto& l) { useSystemsInterpreter(l, "/bin/true"); },
              kTonight, 0},
        CheckSetup{"COMSPEC naming no program",
              [](const auto& s, auto& l) { l.environment = {"COMSPEC=" + (s.path() / "COMMAND.COM").string()}; },
              "COMSPEC: error: the display's command interpreter {DIR}/COMMAND.COM cannot be started (does not "
              "exist); the run ends in the advice after the copies"
              "; unset COMSPEC, or name a program that starts, where the run is started (no command is given, "
              "as the environment a run starts in is not this shell's)\n" + kTonight,
              1, false, 1, true},
        CheckSetup{"COMSPEC naming a file that is no program",
              [](const auto&, auto& l) { l.environment = {"COMSPEC=/dev/null"}; },
              "COMSPEC: error: the display's command interpreter /dev/null cannot be started (is not a program "
              "this system can start); the run ends in the advice after the copies"
              "; unset COMSPEC, or name a program that starts, where the run is started (no command is given, "
              "as the environment a run starts in is not this shell's)\n" + kTonight,
              1, false, 1, true},
        CheckSetup{"COMSPEC naming a script whose first line names a shell",
              [](const auto& s, auto& l) {
                s.write("view.sh", "#! /bin/sh -e\nexit 0\n");
                setMode(s, "view.sh", fs::perms::owner_all);
                useSystemsInterpreter(l, (s.path() / "view.sh").string());
              },
              kTonight, 0},
        CheckSetup{"COMSPEC naming a program of another machine",
              [](const auto& s, auto& l) {
                s.write("OTHER", testing::otherMachinesHeader());
                setMode(s, "OTHER", fs::perms::owner_all);
                l.environment = {"COMSPEC=" + (s.path() / "OTHER").string()};
              },
              "COMSPEC: error: the display's command interpreter {DIR}/OTHER cannot be started (is not a program "
              "this system can start); the run ends in the advice after the copies"
              "; unset COMSPEC, or name a program that starts, where the run is started (no command is given, "
              "as the environment a run starts in is not this shell's)\n" + kTonight,
              1, false, 1, true},
        CheckSetup{"COMSPEC naming a script whose first line is padded with 300 blanks",
              [](const auto& s, auto& l) {
                s.write("view.sh", "#!/bin/sh" + std::string(300, ' ') + "\nexit 0\n");
                setMode(s, "view.sh", fs::perms::owner_all);
                useSystemsInterpreter(l, (s.path() / "view.sh").string());
              },
              kTonight, 0},
        CheckSetup{"COMSPEC naming the first of five scripts, each the next one's interpreter",
              [](const auto& s, auto& l) {
                std::string interpreter = "/bin/sh";
                for (int script = 5; script >= 1; --script) {
                  std::string name = "view" + std::to_string(script) + ".sh";
                  s.write(name, "#!" + interpreter + "\nexit 0\n");
                  setMode(s, name, fs::perms::owner_all);
                  interpreter = (s.path() / name).string();
                }
                useSystemsInterpreter(l, interpreter);
              },
              kTonight, 0},
        CheckSetup{"COMSPEC naming a script without a first line that names its interpreter",
              [](const auto& s, auto& l) {
                s.write("view.sh", "echo hi\n");
                setMode(s, "view.sh", fs::perms::owner_all);
                l.environment = {"COMSPEC=" + (s.path() / "view.sh").string()};
              },
              "COMSPEC: error: the display's command interpreter {DIR}/view.sh cannot be started (is not a program "
              "this system can start); the run ends in the advice after the copies"
              "; unset COMSPEC, or name a program that starts, where the run is started (no command is given, "
              "as the environment a run starts in is not this shell's)\n" + kTonight,
              1, false, 1, true},
        CheckSetup{"COMSPEC naming a script whose interpreter is missing",
              [](const auto& s, auto& l) {
                s.write("view.sh", "#!/no/such/shell\nexit 0\n");
                setMode(s, "view.sh", fs::perms::owner_all);
                l.environment = {"COMSPEC=" + (s.path() / "view.sh").string()};
              },
              "COMSPEC: error: the display's command interpreter {DIR}/view.sh cannot be started (is not a program "
              "this system can start); the run ends in the advice after the copies"
              "; unset COMSPEC, or name a program that starts, where the run is started (no command is given, "
              "as the environment a run starts in is not this shell's)\n" + kTonight,
              1, false, 1, true},
        CheckSetup{"COMSPEC set but empty",
              [](const auto&, auto& l) {
                l.environment = {"COMSPEC="};
                l.runShows = "Illegal function call in displayCurrentFiles\r\n";
              },
              "COMSPEC: error: is set but empty, so the display has no program to start: unset it, or name the "
              "program, where the run is started (no command is given, as the environment a run starts in is not this "
              "shell's)\n" + kTonight,
              1, false, 1, true}),
    newsjuggle::testing::NamedByLabel());

// The check clears no screen and starts no program, whatever COMSPEC names.
TEST(CheckConfigurationAlone, ClearsNoScreenAndStartsNoInterpreter) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  ScratchDirectory scratch;
  scratch.write("NEWS.CFG", config("WEEKLY\r\n"));
  scratch.write("WEEKLY.ASC", "NEWS\r\n");
  scratch.write("WEEKLY.ANS", "NEWS\r\n");
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  host::Host& real = *system;
  testing::FaultInjectingHost host{real};
  host.setEnvironment({"COMSPEC=/bin/true"});
  host.setTerminal(true, true);
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), kCheckPassed) << host.console();
  EXPECT_EQ(host.screenClears(), 0);
  EXPECT_TRUE(host.programRuns().empty());
}

// Where the system cannot give the current directory for its length, every
// name that needs it is said to be so.
TEST(CheckConfigurationAlone, SaysSoWhenTheCurrentDirectorysPathIsLongerThanTheSystemGives) {
  ScratchDirectory scratch;
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  host::Host& real = *system;
  testing::FaultInjectingHost host{real};
  host.failFrom({testing::HostCall::CurrentDirectory}, host::Condition::NameTooLong);
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), kCheckFoundErrors);
  EXPECT_EQ(host.console(),
            "NEWS.CFG: error: the configuration needs the current directory, whose path is longer than the system "
            "gives; start the run in a directory with a shorter path (no command is given, as which one is meant is "
            "the operator's to know)\n"
            "NEWS.CFG: note: the next run ends in the advice before it selects an entry; names without a directory "
            "cannot be looked up: the current directory's path is longer than the system gives\n");
}

// A lock of an open file, as runs take, names no process: the check says
// that a run is most likely under way.
TEST(CheckConfigurationAlone, TellsOfALockThatNamesNoProcess) {
  ScratchDirectory scratch;
  scratch.write("NEWS.CFG", config("WEEKLY\r\n"));
  scratch.write("WEEKLY.ASC", "NEWS\r\n");
  scratch.write("WEEKLY.ANS", "NEWS\r\n");
  writeState(scratch, "");
  int state = ::open("CURRENT.SCN", O_RDWR | O_CLOEXEC);
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(state, F_OFD_SETLK, &whole), 0);
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  testing::FaultInjectingHost host{*system};
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), kCheckFoundErrors);
  ::close(state);
  EXPECT_EQ(host.console(),
            "CURRENT.SCN: error: is locked now by a process the system does not name, as a run locks it (most likely "
            "a run under way); a run started now waits up to 60 seconds for it, then ends in the advice and changes "
            "nothing; check again once it has let go (no command is given, as the system does not name the process)\n" +
                replaced(kTonight, "{START}", scratch.path().string()));
}

// Findings that cannot be written end the check as --help ends there.
TEST(CheckConfigurationAlone, OutputThatCannotBeWrittenEndsAsTheHelpDoes) {
  ScratchDirectory scratch;
  scratch.write("NEWS.CFG", config("WEEKLY\r\n"));
  scratch.write("WEEKLY.ASC", "NEWS\r\n");
  scratch.write("WEEKLY.ANS", "NEWS\r\n");
  auto statusTo = [&](std::vector<std::string> arguments) {
    testing::BinaryStart toFull;
    toFull.outputFile = "/dev/full";
    return testing::runBinary(testing::newsjuggleBinary(), {std::move(arguments), {}, scratch.path(), kHangLimit}, toFull)
        .exitStatus;
  };
  int help = statusTo({"--help"});
  EXPECT_NE(help, 0);
  EXPECT_EQ(statusTo({"--check", "NEWS.CFG"}), help);
}

// Where each error and warning the check prints points, and how grave it
// is: "NEWS.CFG:44: error", without what it says.
std::vector<std::string> placesFound(const std::string& console) {
  std::vector<std::string> places;
  for (std::size_t start = 0; start < console.size();) {
    std::size_t end = std::min(console.find('\n', start), console.size());
    std::string_view line(console.data() + start, end - start);
    for (std::string_view severity : {": error", ": warning"}) {
      if (std::size_t at = line.find(severity); at != std::string_view::npos) {
        places.emplace_back(line.substr(0, at + severity.size()));
        break;
      }
    }
    start = end + 1;
  }
  return places;
}

struct EdgeSetup {
  const char* what;
  std::function<void(const ScratchDirectory&)> arrange;
  std::vector<std::string> places;
  int status;
};

void PrintTo(const EdgeSetup& c, std::ostream* out) { *out << c.what; }

class CheckAtTheEdges : public ::testing::TestWithParam<EdgeSetup> {};

// The first and the last line of a news file, the last entry slot: each
// finding points at its entry's line.
TEST_P(CheckAtTheEdges, PointsAtTheEntryItIsAbout) {
  const EdgeSetup& c = GetParam();
  ScratchDirectory scratch{"NJ"};
  writeConfig(scratch, "WEEKLY\r\n");
  for (const char* name : {"WEEKLY.ASC", "WEEKLY.ANS"}) scratch.write(name, "NEWS\r\n");
  c.arrange(scratch);
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  testing::FaultInjectingHost host{*system};
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), c.status) << host.console();
  EXPECT_EQ(placesFound(host.console()), c.places) << host.console();
}

INSTANTIATE_TEST_SUITE_P(
    Setups, CheckAtTheEdges,
    ::testing::Values(
        EdgeSetup{"a line feed alone ending only the first line",
                  [](const auto& s) { s.write("WEEKLY.ANS", "FIRST\nSECOND\r\nLAST\r\n"); },
                  {"NEWS.CFG:5: warning"}, kCheckPassed},
        EdgeSetup{"a line feed alone ending only the last line",
                  [](const auto& s) { s.write("WEEKLY.ASC", "FIRST\r\nSECOND\r\nLAST\n"); },
                  {"NEWS.CFG:5: warning"}, kCheckPassed},
        EdgeSetup{"a news file of one line that a line feed alone ends",
                  [](const auto& s) { s.write("WEEKLY.ASC", "ONLY\n"); }, {"NEWS.CFG:5: warning"}, kCheckPassed},
        EdgeSetup{"the news file of the last of forty entries missing",
                  [](const auto& s) {
                    writeFortyEntries(s);
                    fs::remove(s.path() / "E40.ANS");
                  },
                  {"NEWS.CFG:44: error"}, kCheckFoundErrors},
        EdgeSetup{"a line of the longest length as the last line of a news file",
                  [](const auto& s) { s.write("WEEKLY.ASC", "FIRST\r\n" + std::string(32766, 'x')); }, {},
                  kCheckPassed},
        EdgeSetup{"a line one byte longer as the first line of a news file",
                  [](const auto& s) { s.write("WEEKLY.ANS", std::string(32767, 'x') + "\r\nLAST\r\n"); },
                  {"NEWS.CFG:5: error"}, kCheckFoundErrors}),
    newsjuggle::testing::NamedByLabel());

TEST(CheckConfigurationUsage, TheOptionTakesExactlyOneConfigurationName) {
  testing::ScratchDirectory scratch;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--check"}, {"--check", "NEWS.CFG", "MORE.CFG"}, {"--check", "  "}}) {
    testing::BinaryRun run = testing::runBinary(testing::newsjuggleBinary(),
                                                {arguments, {}, scratch.path(), std::chrono::milliseconds(10000)});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "usage: newsjuggle [-C DIR] --check CONFIG-FILE\n");
  }
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
}  // namespace newsjuggle
