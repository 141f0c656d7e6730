// The built program sharing its host: with other runs in the same
// directory, with whoever stops it, with a file-size limit, and with an
// operator at the key wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/terminal_session.h"
#include "support/binary_run.h"
#include "support/emulator_limits.h"
#include "support/expected_console.h"
#include "support/scratch_directory.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing::expected;

// Long enough to mark a hang, never a measure of speed.
constexpr auto kHang = 60s;
constexpr auto kLookAgain = 1ms;

// A news file of about the given size, in 80-column lines that number
// themselves, so a cut or a mix shows.
std::string newsOfSize(const std::string& entry, std::size_t size) {
  std::string news;
  news.reserve(size + 100);
  for (int line = 1; news.size() < size; ++line) {
    char text[100];
    std::snprintf(text, sizeof text, "%-10s line %9d %58s\r\n", entry.c_str(), line, "news");
    news += text;
  }
  return news;
}

std::string smallNews(const std::string& entry, const std::string& variant) {
  return entry + " " + variant + " first line\r\n" + entry + " " + variant + " second line\r\n";
}

std::string quietInterpreter() { return fs::exists("/bin/true") ? "/bin/true" : "/usr/bin/true"; }

class SharedHost : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;
  // The display goes to an interpreter that shows nothing, so a big target
  // is not copied to the console as well.
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "COMSPEC=" + quietInterpreter()};

  void writeConfig(const std::vector<std::string>& entries) const {
    std::string config = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\n";
    for (const std::string& entry : entries) config += entry + "\r\n";
    scratch.write("NEWS.CFG", config);
  }

  testing::BinaryRunOptions options() const { return {{"NEWS.CFG"}, environment, scratch.path(), kHang}; }

  std::unique_ptr<testing::StartedBinary> start() const {
    return std::make_unique<testing::StartedBinary>(testing::newsjuggleBinary(), options());
  }

  // Waits until the file has some bytes but fewer than all: a copy is under
  // way. False when that is not seen before the run ends or the time is up.
  bool waitUntilGrowing(const fs::path& name, std::uintmax_t whole) const {
    auto deadline = std::chrono::steady_clock::now() + kHang;
    std::error_code error;
    while (std::chrono::steady_clock::now() < deadline) {
      std::uintmax_t size = fs::file_size(scratch.path() / name, error);
      if (!error && size > 0) return size < whole;
      std::this_thread::sleep_for(kLookAgain);
    }
    return false;
  }
};

// --- Runs in one directory take turns.

// A read lock that a user who may only read CURRENT.SCN holds on it while
// the runs start: on the whole file, or on one byte far past its end.
enum class ReaderLock { None, WholeFile, PastTheEnd };

struct TogetherCase {
  const char* what;
  std::optional<std::string> state;  // none: there is no state file
  int runs;
  // The board's user may search and write the directory but not list it;
  // where the tests run as root, the runs run as an ordinary user, whom the
  // directory's mode binds.
  bool unlistable;
  std::string entryAfter;
  ReaderLock readerLock = ReaderLock::None;
};

// A process of another user that holds a read lock on the file until it is
// let go (or the test ends), opened only for reading.
class ReadLockHolder {
 public:
  ReadLockHolder(const fs::path& file, const testing::BoardUser& user, ReaderLock range) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(letGo_, O_CLOEXEC) != 0) return;
    holder_ = ::fork();
    if (holder_ == 0) {
      ::close(ready[0]);
      ::close(letGo_[1]);
      int fd = testing::becomeUser(user) ? ::open(file.c_str(), O_RDONLY) : -1;
      struct flock lock{};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      if (range == ReaderLock::PastTheEnd) {
        lock.l_start = 100000;
        lock.l_len = 1;
      }
      if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0 || ::write(ready[1], "L", 1) != 1) ::_exit(1);
      char byte;
      while (::read(letGo_[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(letGo_[0]);
    char byte = 0;
    holding_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~ReadLockHolder() {
    letGo();
    if (holder_ > 0) ::waitpid(holder_, nullptr, 0);
  }
  bool holding() const { return holding_; }
  void letGo() {
    if (letGo_[1] >= 0) ::close(std::exchange(letGo_[1], -1));
  }

 private:
  pid_t holder_ = -1;
  int letGo_[2] = {-1, -1};
  bool holding_ = false;
};

// Whether the process has ended, or has the file open: a run that holds
// CURRENT.SCN open is at its lock or past it.
bool endedOrHolding(pid_t process, const fs::path& file) {
  std::ifstream status("/proc/" + std::to_string(process) + "/stat");
  std::string stat;
  std::getline(status, stat);
  std::size_t after = stat.rfind(')');
  if (after == std::string::npos || stat.compare(after, 3, ") Z") == 0) return true;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    if (fs::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// An interpreter that compares the target each TYPE names with the news of
// the entry CURRENT.SCN names, and notes the answer in SHOWN.LOG.
constexpr const char* kComparingInterpreter =
    "#!/bin/sh\n"
    "target=${2#TYPE }\n"
    "entry=$(tr -d '\\r\\n' < CURRENT.SCN)\n"
    "case $target in *.ASC) news=$entry.ASC ;; *) news=$entry.ANS ;; esac\n"
    "if cmp -s \"$target\" \"$news\"; then echo same; else echo \"$target is not $news\"; fi >> SHOWN.LOG\n";

void PrintTo(const TogetherCase& c, std::ostream* out) { *out << c.what; }

class SharedHostRunsTogether : public SharedHost, public ::testing::WithParamInterface<TogetherCase> {};

// The rotation is E01 to E40.
TEST_P(SharedHostRunsTogether, EachMoveTheRotationOnByOne) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  const TogetherCase& c = GetParam();
  std::vector<std::string> entries;
  for (int i = 1; i <= 40; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "E%02d", i);
    entries.emplace_back(name);
    scratch.write(entries.back() + ".ASC", smallNews(entries.back(), "mono"));
    scratch.write(entries.back() + ".ANS", smallNews(entries.back(), "ansi"));
  }
  writeConfig(entries);
  if (c.state) scratch.write("CURRENT.SCN", *c.state);
  scratch.write("SHOW.SH", kComparingInterpreter);
  fs::permissions(scratch.path() / "SHOW.SH", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  environment.back() = "COMSPEC=" + (scratch.path() / "SHOW.SH").string();
  std::unique_ptr<ReadLockHolder> reader;
  if (c.readerLock != ReaderLock::None) {
    std::optional<testing::BoardUser> other = testing::userBoundByPermissions();
    if (!other) GTEST_SKIP() << "only root can hold the lock as a second user";
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
    reader = std::make_unique<ReadLockHolder>(scratch.path() / "CURRENT.SCN", *other, c.readerLock);
    ASSERT_TRUE(reader->holding()) << "the reader could not take its lock";
  }
  std::optional<testing::BoardUser> user;
  if (c.unlistable) {
    user = testing::userBoundByPermissions();
    if (user) {
      if (std::optional<std::string> why = testing::whyUserCannotStartTheProgram(*user)) GTEST_SKIP() << *why;
    }
    testing::makeBoardDirectory(scratch.path(), user, false);
  }
  std::vector<std::unique_ptr<testing::StartedBinary>> runs;
  for (int i = 0; i < c.runs; ++i) {
    testing::BinaryStart asUser;
    asUser.user = user;
    runs.push_back(std::make_unique<testing::StartedBinary>(testing::newsjuggleBinary(), options(), asUser));
  }
  if (reader) {
    // The reader lets go once every run has come to the lock (or ended).
    auto deadline = std::chrono::steady_clock::now() + kHang;
    const fs::path state = scratch.path() / "CURRENT.SCN";
    for (auto& run : runs) {
      while (!endedOrHolding(run->pid(), state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kLookAgain);
      }
    }
    reader->letGo();
  }
  for (auto& run : runs) {
    testing::BinaryRun ended = run->finish();
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.output.find(" SORRY"), std::string::npos) << ended.output;
  }
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.entryAfter + "\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), smallNews(c.entryAfter, "mono"));
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), smallNews(c.entryAfter, "ansi"));
  std::string eachShownSame;
  for (int i = 0; i < 2 * c.runs; ++i) eachShownSame += "same\n";
  EXPECT_EQ(scratch.read("SHOWN.LOG"), eachShownSame) << "a display found a target holding another entry's news";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedHostRunsTogether,
    ::testing::Values(TogetherCase{"thirty runs on from E05", "E05\r\n", 30, false, "E35"},
                      TogetherCase{"forty-five runs from a fresh state, in a directory that cannot be listed",
                                   std::nullopt, 45, true, "E05"},
                      TogetherCase{"thirty runs on from E05 while a reader holds a read lock on all of CURRENT.SCN",
                                   "E05\r\n", 30, false, "E35", ReaderLock::WholeFile},
                      TogetherCase{"thirty runs on from E05 while a reader holds a read lock past CURRENT.SCN's end",
                                   "E05\r\n", 30, false, "E35", ReaderLock::PastTheEnd}),
    newsjuggle::testing::NamedByLabel());

// A news entry of 64 MiB in all, so that its copies last a while.
class SharedHostWithABigEntry : public SharedHost {
 protected:
  static constexpr std::size_t kVariantSize = 32u << 20;
  std::string bigMono = newsOfSize("BIG MONO", kVariantSize);
  std::string bigAnsi = newsOfSize("BIG ANSI", kVariantSize);

  void SetUp() override {
    writeConfig({"BIG", "SMALL"});
    scratch.write("BIG.ASC", bigMono);
    scratch.write("BIG.ANS", bigAnsi);
    scratch.write("SMALL.ASC", smallNews("SMALL", "mono"));
    scratch.write("SMALL.ANS", smallNews("SMALL", "ansi"));
  }
};

TEST_F(SharedHostWithABigEntry, ARunStartedDuringAnotherRunsCopyRunsAfterIt) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  auto first = start();
  ASSERT_TRUE(waitUntilGrowing("BBSNEWS.ASC", bigMono.size())) << "the first run's copy was not seen under way";
  auto second = start();
  EXPECT_EQ(first->finish().exitStatus, 0);
  testing::BinaryRun secondEnded = second->finish();
  EXPECT_EQ(secondEnded.exitStatus, 0);
  EXPECT_EQ(secondEnded.output, kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + ansiHeading("BBSNEWS.ANS") + kRule);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "SMALL\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), smallNews("SMALL", "mono")) << "the second run wrote while the first did";
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), smallNews("SMALL", "ansi"));
}

// --- A file system without locks.

// The lock calls answer as a file system without locks answers them (NFS
// without its lock daemon: ENOLCK), through a stand-in loaded ahead of the
// system's own. There the run goes on unlocked; any other refusal of the
// lock, here an input/output error, ends the run in the advice.
struct LocklessCase {
  const char* what;
  int lockError;
  bool goesOn;
};

void PrintTo(const LocklessCase& c, std::ostream* out) { *out << c.what; }

class SharedHostWithoutLocks : public SharedHost, public ::testing::WithParamInterface<LocklessCase> {};

TEST_P(SharedHostWithoutLocks, GoesOnUnlockedOnlyWhereTheFileSystemHasNoLocks) {
  const LocklessCase& c = GetParam();
  if (c.goesOn && testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  writeConfig({"FIRST", "SECOND"});
  for (const char* entry : {"FIRST", "SECOND"}) {
    scratch.write(std::string(entry) + ".ASC", smallNews(entry, "mono"));
    scratch.write(std::string(entry) + ".ANS", smallNews(entry, "ansi"));
  }
  scratch.write("CURRENT.SCN", "FIRST\r\n");
  environment.push_back("LOCKLESS_ERRNO=" + std::to_string(c.lockError));
  testing::BinaryStart lockless;
  lockless.preload = NEWSJUGGLE_LOCKLESS_FILE_SYSTEM;
  testing::BinaryRun ended = testing::StartedBinary(testing::newsjuggleBinary(), options(), lockless).finish();
  EXPECT_EQ(ended.exitStatus, 0) << ended.output;
  if (c.goesOn) {
    EXPECT_EQ(ended.output, kAppeal + kBanner + monoHeading("BBSNEWS.ASC") + ansiHeading("BBSNEWS.ANS") + kRule);
    EXPECT_EQ(scratch.read("CURRENT.SCN"), "SECOND\r\n");
    EXPECT_EQ(scratch.read("BBSNEWS.ASC"), smallNews("SECOND", "mono"));
    EXPECT_EQ(scratch.read("BBSNEWS.ANS"), smallNews("SECOND", "ansi"));
  } else {
    EXPECT_NE(ended.output.find(" SORRY"), std::string::npos) << ended.output;
    EXPECT_EQ(scratch.read("CURRENT.SCN"), "FIRST\r\n");
    EXPECT_FALSE(scratch.exists("BBSNEWS.ASC"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SharedHostWithoutLocks,
                         ::testing::Values(LocklessCase{"no lock daemon", ENOLCK, true},
                                           LocklessCase{"locks not supported", EOPNOTSUPP, true},
                                           LocklessCase{"an input output error", EIO, false}),
                         newsjuggle::testing::NamedByLabel());

// --- A stop signal during the copies waits for both to end.

class SharedHostStopped : public SharedHostWithABigEntry, public ::testing::WithParamInterface<int> {};

TEST_P(SharedHostStopped, DuringACopyEndsByTheSignalWithTheStateAndBothTargetsInAgreement) {
  if (GetParam() == SIGQUIT && testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorReportsQuit;
  auto run = start();
  ASSERT_TRUE(waitUntilGrowing("BBSNEWS.ASC", bigMono.size())) << "the copy was not seen under way";
  run->sendSignal(GetParam());
  testing::BinaryRun ended = run->finish();
  EXPECT_EQ(ended.exitSignal, GetParam()) << "the caller sees that the run was stopped";
  EXPECT_EQ(ended.output, kAppeal + kBanner) << "no display after a stop";
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "BIG\r\n");
  EXPECT_TRUE(scratch.read("BBSNEWS.ASC") == bigMono) << "the mono target was cut off";
  EXPECT_TRUE(scratch.read("BBSNEWS.ANS") == bigAnsi) << "the ANSI target was cut off or not written";
}

INSTANTIATE_TEST_SUITE_P(Signals, SharedHostStopped, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// An interpreter that records its process number, then shows a file for
// far longer than any test lasts.
TEST_F(SharedHost, AStopWhileTheInterpreterRunsStopsItAndWaitsForIt) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  writeConfig({"SMALL"});
  scratch.write("SMALL.ASC", smallNews("SMALL", "mono"));
  scratch.write("SMALL.ANS", smallNews("SMALL", "ansi"));
  scratch.write("viewer.sh", "#!/bin/sh\necho $$ > viewer.pid.new\nmv viewer.pid.new viewer.pid\nexec sleep 600\n");
  fs::permissions(scratch.path() / "viewer.sh", fs::perms::owner_all);
  environment.back() = "COMSPEC=" + (scratch.path() / "viewer.sh").string();
  auto run = start();
  auto deadline = std::chrono::steady_clock::now() + kHang;
  while (!scratch.exists("viewer.pid") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLookAgain);
  }
  ASSERT_TRUE(scratch.exists("viewer.pid")) << "the interpreter did not start";
  const pid_t viewer = std::stoi(scratch.read("viewer.pid"));
  run->sendSignal(SIGTERM);
  testing::BinaryRun ended = run->finish();
  EXPECT_EQ(ended.exitSignal, SIGTERM);
  errno = 0;
  EXPECT_TRUE(::kill(viewer, 0) != 0 && errno == ESRCH) << "the interpreter was left running";
  if (::kill(viewer, 0) == 0) ::kill(viewer, SIGKILL);
}

// A viewer that leaves a process of its own behind, with every handle it
// was given: had the interpreter been given the run's hold on the
// directory, that process would keep the next run waiting.
TEST_F(SharedHost, AViewerLeftRunningDoesNotHoldUpTheNextRun) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  writeConfig({"FIRST", "SECOND"});
  for (const char* entry : {"FIRST", "SECOND"}) {
    scratch.write(std::string(entry) + ".ASC", smallNews(entry, "mono"));
    scratch.write(std::string(entry) + ".ANS", smallNews(entry, "ansi"));
  }
  scratch.write("viewer.sh",
                "#!/bin/sh\n[ -e left.pid ] || { sleep 600 </dev/null >/dev/null 2>&1 & echo $! > left.pid; }\n");
  fs::permissions(scratch.path() / "viewer.sh", fs::perms::owner_all);
  environment.back() = "COMSPEC=" + (scratch.path() / "viewer.sh").string();
  testing::BinaryRun first = testing::runBinary(testing::newsjuggleBinary(), options());
  ASSERT_TRUE(scratch.exists("left.pid")) << first.output;
  const pid_t left = std::stoi(scratch.read("left.pid"));
  testing::BinaryRun second = testing::runBinary(testing::newsjuggleBinary(), options());
  ::kill(left, SIGKILL);
  EXPECT_FALSE(second.timedOut);
  EXPECT_EQ(second.output.find(" SORRY"), std::string::npos) << second.output;
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "SECOND\r\n");
}

// Whether the process holds a descriptor open on the file: a run waiting for
// the lock holds one on the state file.
bool holdsOpen(pid_t process, const fs::path& file) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    if (fs::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// A run that waits for the lock while another holds it for its display, and
// meanwhile CURRENT.SCN is made a link to the configuration: the waiting run
// looks again once it has the lock, and refuses to write the state into the
// configuration.
TEST_F(SharedHost, ARunWaitingForTheLockDecidesOnWhatStandsOnceItHasIt) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  writeConfig({"FIRST", "SECOND"});
  for (const char* entry : {"FIRST", "SECOND"}) {
    scratch.write(std::string(entry) + ".ASC", smallNews(entry, "mono"));
    scratch.write(std::string(entry) + ".ANS", smallNews(entry, "ansi"));
  }
  const std::string config = scratch.read("NEWS.CFG");
  scratch.write("holder.sh",
                "#!/bin/sh\n: > held\ni=0\nwhile [ ! -e go ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n");
  fs::permissions(scratch.path() / "holder.sh", fs::perms::owner_all);
  testing::BinaryRunOptions holding = options();
  holding.environment.back() = "COMSPEC=" + (scratch.path() / "holder.sh").string();
  testing::StartedBinary holder(testing::newsjuggleBinary(), holding);
  auto deadline = std::chrono::steady_clock::now() + kHang;
  while (!scratch.exists("held") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLookAgain);
  }
  ASSERT_TRUE(scratch.exists("held")) << "the first run did not reach its display";
  auto waiting = start();
  const fs::path state = scratch.path() / "CURRENT.SCN";
  while (!holdsOpen(waiting->pid(), state) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLookAgain);
  }
  ASSERT_TRUE(holdsOpen(waiting->pid(), state)) << "the second run was not seen waiting for the lock";
  fs::create_symlink("NEWS.CFG", scratch.path() / "link.new");
  fs::rename(scratch.path() / "link.new", state);
  scratch.write("go", "");
  EXPECT_EQ(holder.finish().exitStatus, 0);
  testing::BinaryRun ended = waiting->finish();
  EXPECT_NE(ended.output.find(" SORRY"), std::string::npos) << ended.output;
  EXPECT_EQ(scratch.read("NEWS.CFG"), config);
}

// --- A file-size limit.

TEST_F(SharedHost, AFileSizeLimitIsAFullDiskThatKeepsWhatReachedTheTarget) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  constexpr std::uintmax_t kLimit = 64u << 10;
  writeConfig({"LONG"});
  const std::string longMono = newsOfSize("LONG MONO", 4 * kLimit);
  scratch.write("LONG.ASC", longMono);
  scratch.write("LONG.ANS", smallNews("LONG", "ansi"));
  scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  testing::BinaryStart limited;
  limited.fileSizeLimit = kLimit;
  testing::BinaryRun ended = testing::StartedBinary(testing::newsjuggleBinary(), options(), limited).finish();
  EXPECT_EQ(ended.exitSignal, 0) << "ended by a signal";
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(ended.output, kAppeal + kBanner + advice("LONG") + monoHeading("BBSNEWS.ASC") +
                              ansiHeading("BBSNEWS.ANS") + kRule);
  const std::string kept = scratch.read("BBSNEWS.ASC");
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), kLimit);
  EXPECT_TRUE(longMono.compare(0, kept.size(), kept) == 0) << "the target holds the start of the source";
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
}

// A limit of nothing refuses the state's rewrite its first byte: the state
// keeps the entry it held, so the next night does not start over.
TEST_F(SharedHost, AFileSizeLimitOfNothingKeepsTheStateAndBothTargets) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  writeConfig({"FIRST", "SECOND"});
  for (const char* entry : {"FIRST", "SECOND"}) {
    scratch.write(std::string(entry) + ".ASC", smallNews(entry, "mono"));
    scratch.write(std::string(entry) + ".ANS", smallNews(entry, "ansi"));
  }
  scratch.write("CURRENT.SCN", "FIRST\r\n");
  scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
  scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  testing::BinaryStart noRoom;
  noRoom.fileSizeLimit = 0;
  testing::BinaryRun ended = testing::StartedBinary(testing::newsjuggleBinary(), options(), noRoom).finish();
  EXPECT_EQ(ended.exitSignal, 0) << "ended by a signal";
  EXPECT_EQ(ended.output, kAppeal + kBanner + advice("SECOND") + monoHeading("BBSNEWS.ASC") +
                              ansiHeading("BBSNEWS.ANS") + kRule);
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "FIRST\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "OLD MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
}

// --- The key wait of the fatal report, on a terminal.

class SharedHostAtTheKeyWait : public SharedHost {
 protected:
  std::unique_ptr<testing::TerminalSession> session;

  // An interpreter that cannot start sends the run into the fatal report,
  // which waits for a key at a terminal.
  void SetUp() override {
    if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
    writeConfig({"SMALL"});
    scratch.write("SMALL.ASC", smallNews("SMALL", "mono"));
    scratch.write("SMALL.ANS", smallNews("SMALL", "ansi"));
    environment.back() = "COMSPEC=" + (scratch.path() / "NO-SUCH-INTERPRETER").string();
    testing::TerminalSessionOptions options;
    options.arguments = {"NEWS.CFG"};
    options.environment = environment;
    options.workingDirectory = scratch.path();
    session = std::make_unique<testing::TerminalSession>(testing::newsjuggleBinary(), options);
    ASSERT_TRUE(session->readUntil("Hit any key to return to system", kHang)) << session->shown();
    ASSERT_TRUE(session->waitForSingleKeyMode(kHang));
  }
};

struct Key {
  const char* name;
  const char* bytes;
};

class SharedHostAtTheKeyWaitPressing : public SharedHostAtTheKeyWait, public ::testing::WithParamInterface<Key> {};

TEST_P(SharedHostAtTheKeyWaitPressing, TheInterruptQuitAndSuspendKeysAreKeysToo) {
  session->type(GetParam().bytes);
  EXPECT_EQ(session->finish(kHang), 0);
  EXPECT_EQ(session->exitSignal(), 0);
  EXPECT_TRUE(session->settingsAreAsAtStart());
}

INSTANTIATE_TEST_SUITE_P(Keys, SharedHostAtTheKeyWaitPressing,
                         ::testing::Values(Key{"CtrlC", "\x03"}, Key{"CtrlBackslash", "\x1c"}, Key{"CtrlZ", "\x1a"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SharedHostAtTheKeyWaitStopped : public SharedHostAtTheKeyWait, public ::testing::WithParamInterface<int> {};

TEST_P(SharedHostAtTheKeyWaitStopped, EndsByTheSignalWithTheTerminalPutBack) {
  if (GetParam() == SIGQUIT && testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorReportsQuit;
  session->sendSignal(GetParam());
  session->finish(kHang);
  EXPECT_EQ(session->exitSignal(), GetParam());
  EXPECT_TRUE(session->settingsAreAsAtStart());
}

INSTANTIATE_TEST_SUITE_P(Signals, SharedHostAtTheKeyWaitStopped, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// --- A signal while the run holds the lock, on a terminal.

// Which signal comes, and when: the stand-in preloaded into the run sends it
// at that moment, while the run holds its lock on CURRENT.SCN.
struct SignalUnderTheLock {
  const char* name;
  const char* moment;  // "lock": as the lock is granted; "start": as the interpreter is started
  int signal;
  // A job-control stop, which stops the run once it has let go of the lock;
  // any other signal ends it.
  bool stopsTheJob;
};

void PrintTo(const SignalUnderTheLock& c, std::ostream* out) { *out << c.name; }

class SharedHostSignalledUnderTheLock : public SharedHost, public ::testing::WithParamInterface<SignalUnderTheLock> {
 protected:
  // Whether another process may take a write lock on CURRENT.SCN now.
  bool stateIsUnlocked() const {
    int state = ::open((scratch.path() / "CURRENT.SCN").c_str(), O_RDONLY | O_CLOEXEC);
    if (state < 0) return false;
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    bool unlocked = ::fcntl(state, F_OFD_GETLK, &whole) == 0 && whole.l_type == F_UNLCK;
    ::close(state);
    return unlocked;
  }
};

// The run stands in a job of an interactive shell's kind (sh -m), the
// terminal's foreground job, so that a job-control stop stops it as it stops
// any job (the system discards one sent to a job no shell controls). When
// the shell sees the job stop or end: no stopped run holds the lock, so the
// next run need not wait; CURRENT.SCN names the entry both targets hold; the
// terminal's modes are as they were; and the interpreter is not left
// running. A job stopped is then brought back and ends as a night ends.
TEST_P(SharedHostSignalledUnderTheLock, LeavesTheLockFreeTheStateAndTargetsAgreedAndTheTerminalAsItWas) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  const SignalUnderTheLock& c = GetParam();
  writeConfig({"FIRST", "SECOND"});
  for (const char* entry : {"FIRST", "SECOND"}) {
    scratch.write(std::string(entry) + ".ASC", smallNews(entry, "mono"));
    scratch.write(std::string(entry) + ".ANS", smallNews(entry, "ansi"));
  }
  scratch.write("CURRENT.SCN", "FIRST\r\n");
  scratch.write("BBSNEWS.ASC", smallNews("FIRST", "mono"));
  scratch.write("BBSNEWS.ANS", smallNews("FIRST", "ansi"));
  if (!c.stopsTheJob) {
    // A viewer that shows its file for far longer than any test lasts.
    scratch.write("viewer.sh", "#!/bin/sh\nexec sleep 600\n");
    fs::permissions(scratch.path() / "viewer.sh", fs::perms::owner_all);
    environment.back() = "COMSPEC=" + (scratch.path() / "viewer.sh").string();
  }
  const fs::path started = scratch.path() / "started.pid";
  // The shell goes on past a job an interrupt ended, as an interactive one
  // does; the trap is the shell's own, and the job starts with the default.
  std::string job = "trap : INT; SIGNAL_AT_MOMENT=" + std::string(c.moment) + ":" + std::to_string(c.signal) +
                    " SIGNAL_AT_MOMENT_STARTED='" + started.string() + "' LD_PRELOAD='" +
                    NEWSJUGGLE_SIGNAL_AT_MOMENT + "' ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS} ";
  for (const std::string& word : testing::commandLine(testing::newsjuggleBinary(), {"NEWS.CFG"})) {
    job += "'" + word + "' ";
  }
  job += "; echo \"ended with $?\"";
  if (c.stopsTheJob) job += "; read go; fg; echo \"then ended with $?\"";
  testing::TerminalSessionOptions options;
  options.arguments = {"-m", "-c", job};
  options.environment = environment;
  options.workingDirectory = scratch.path();
  testing::TerminalSession session("/bin/sh", options);
  ASSERT_TRUE(session.readUntil("ended with " + std::to_string(128 + c.signal) + "\n", kHang)) << session.shown();
  EXPECT_TRUE(stateIsUnlocked()) << "the run holds the lock as the shell sees it stopped or ended";
  EXPECT_EQ(scratch.read("CURRENT.SCN"), "SECOND\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), smallNews("SECOND", "mono"));
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), smallNews("SECOND", "ansi"));
  EXPECT_TRUE(session.settingsAreAsAtStart());
  if (!c.stopsTheJob) {
    ASSERT_TRUE(scratch.exists("started.pid")) << "the interpreter was not started";
    const pid_t viewer = std::stoi(scratch.read("started.pid"));
    errno = 0;
    EXPECT_TRUE(::kill(viewer, 0) != 0 && errno == ESRCH) << "the interpreter was left running";
    if (::kill(viewer, 0) == 0) ::kill(viewer, SIGKILL);
  }
  if (c.stopsTheJob) {
    session.type("\r");
    EXPECT_TRUE(session.readUntil("then ended with 0\n", kHang)) << session.shown();
  }
  EXPECT_EQ(session.finish(kHang), 0) << session.shown();
}

// A stop signal's end waits for the copies (SharedHostStopped, each of the
// four) and, at the interpreter's start, for the interpreter, which it is
// passed on to; a terminate while the interpreter runs is
// AStopWhileTheInterpreterRunsStopsItAndWaitsForIt.
INSTANTIATE_TEST_SUITE_P(
    Signals, SharedHostSignalledUnderTheLock,
    ::testing::Values(SignalUnderTheLock{"SuspendAsTheLockIsGranted", "lock", SIGTSTP, true},
                      SignalUnderTheLock{"BackgroundReadAsTheLockIsGranted", "lock", SIGTTIN, true},
                      SignalUnderTheLock{"BackgroundWriteAsTheLockIsGranted", "lock", SIGTTOU, true},
                      SignalUnderTheLock{"InterruptAsTheInterpreterStarts", "start", SIGINT, false},
                      SignalUnderTheLock{"HangUpAsTheInterpreterStarts", "start", SIGHUP, false},
                      SignalUnderTheLock{"QuitAsTheInterpreterStarts", "start", SIGQUIT, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A run that reads the console, on a terminal.

struct ConsoleReadCase {
  const char* name;
  std::string entry;
  bool monoFromTerminal;  // else only the ANSI copy reads the terminal
  const char* typed;      // before the stop: a line, or nothing
  const char* stopKey;    // none: the signal is sent
  int signal;
};

void PrintTo(const ConsoleReadCase& c, std::ostream* out) { *out << c.name; }

class SharedHostReadingTheConsole : public SharedHost, public ::testing::WithParamInterface<ConsoleReadCase> {
 protected:
  // Polls until the state file holds the entry: the run has rewritten it
  // and goes on to the copies, which read the terminal.
  bool waitForState(const std::string& entry) const {
    auto deadline = std::chrono::steady_clock::now() + kHang;
    while (std::chrono::steady_clock::now() < deadline) {
      if (scratch.read("CURRENT.SCN") == entry + "\r\n") return true;
      std::this_thread::sleep_for(kLookAgain);
    }
    return false;
  }
};

// Entry CON reads the console, and a news file linked to /dev/tty the
// terminal itself. The stop ends the run at once; the target that the copy
// under way had not written yet keeps its old content, as after any copy
// that fails.
TEST_P(SharedHostReadingTheConsole, EndsAtAStopWithTheTargetNotWrittenKeepingItsContent) {
  const ConsoleReadCase& c = GetParam();
  writeConfig({c.entry});
  if (c.entry != "CON") {
    if (c.monoFromTerminal) {
      fs::create_symlink("/dev/tty", scratch.path() / (c.entry + ".ASC"));
    } else {
      scratch.write(c.entry + ".ASC", smallNews(c.entry, "mono"));
    }
    fs::create_symlink("/dev/tty", scratch.path() / (c.entry + ".ANS"));
  }
  scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
  scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  testing::TerminalSessionOptions options;
  options.arguments = {"NEWS.CFG"};
  options.environment = environment;
  options.workingDirectory = scratch.path();
  testing::TerminalSession session(testing::newsjuggleBinary(), options);
  ASSERT_TRUE(waitForState(c.entry)) << session.shown();
  session.type(c.typed);
  if (c.stopKey != nullptr) {
    session.type(c.stopKey);
  } else {
    session.sendSignal(c.signal);
  }
  session.finish(kHang);
  EXPECT_EQ(session.exitSignal(), c.signal) << "the stop did not end the run";
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.entry + "\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), c.monoFromTerminal ? "OLD MONO\r\n" : smallNews(c.entry, "mono"));
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
}

// The run stands in a job of an interactive shell's kind (sh -m), the
// terminal's foreground job, so that the suspend key stops it as it stops any
// job. Pressed while the run reads the console, it stops nothing until the
// run has let go of the directory, after its display: the line typed after
// it is copied, and the next run would not have to wait.
TEST_F(SharedHostReadingTheConsole, ASuspendKeyStopsTheRunOnlyOnceItHasLetGoOfTheDirectory) {
  writeConfig({"CON"});
  scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
  scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  std::string job;
  for (const std::string& word : testing::commandLine(testing::newsjuggleBinary(), {"NEWS.CFG"})) {
    job += "'" + word + "' ";
  }
  testing::TerminalSessionOptions options;
  options.arguments = {"-m", "-c", job + "; echo \"ended with $?\""};
  options.environment = environment;
  options.workingDirectory = scratch.path();
  testing::TerminalSession session("/bin/sh", options);
  ASSERT_TRUE(waitForState("CON")) << session.shown();
  session.type("\x1a");
  session.type("LATE NEWS\r\x04\x04");
  ASSERT_TRUE(session.readUntil("ended with ", kHang)) << session.shown();
  // The terminal hands the Enter key over as a line feed.
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "LATE NEWS\n\r\n") << session.shown();
  EXPECT_NE(session.shown().find("ended with " + std::to_string(128 + SIGTSTP)), std::string::npos)
      << session.shown();
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SharedHostReadingTheConsole,
    ::testing::Values(ConsoleReadCase{"CtrlCAtTheConsole", "CON", true, "", "\x03", SIGINT},
                      ConsoleReadCase{"CtrlBackslashAfterALine", "CON", true, "typed line\r", "\x1c", SIGQUIT},
                      ConsoleReadCase{"TerminateAtTheConsole", "CON", true, "", nullptr, SIGTERM},
                      ConsoleReadCase{"CtrlCAtANewsFileLinkedToTheTerminal", "LINKED", true, "", "\x03", SIGINT},
                      ConsoleReadCase{"HangUpDuringTheAnsiCopy", "HALF", false, "typed line\r", nullptr, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace newsjuggle
