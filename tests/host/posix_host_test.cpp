#include "posix_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <utility>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "posix_conditions.h"
#include "support/binary_run.h"
#include "support/elf_headers.h"
#include "support/emulator_limits.h"
#include "support/scratch_directory.h"
#include "support/case_names.h"

namespace newsjuggle::host {
namespace {

namespace fs = std::filesystem;

struct ErrnoCase {
  int error;
  Condition condition;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << std::strerror(c.error); }

class ConditionOfErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ConditionOfErrno, NamesTheConditionTheSystemReports) {
  EXPECT_EQ(conditionOfErrno(GetParam().error), GetParam().condition);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConditionOfErrno,
    ::testing::Values(ErrnoCase{0, Condition::None},
                      ErrnoCase{ENOENT, Condition::NoSuchFile},
                      ErrnoCase{ENOTDIR, Condition::NoSuchDirectory},
                      ErrnoCase{ELOOP, Condition::NoSuchDirectory},
                      ErrnoCase{EACCES, Condition::AccessRefused},
                      ErrnoCase{EPERM, Condition::AccessRefused},
                      ErrnoCase{EISDIR, Condition::IsDirectory},
                      ErrnoCase{ETXTBSY, Condition::SharingViolation},
                      ErrnoCase{EBUSY, Condition::SharingViolation},
                      ErrnoCase{EAGAIN, Condition::LockViolation},
                      ErrnoCase{EDEADLK, Condition::LockViolation},
                      ErrnoCase{EROFS, Condition::ReadOnly},
                      ErrnoCase{ENOSPC, Condition::NoSpace},
                      ErrnoCase{EDQUOT, Condition::NoSpace},
                      ErrnoCase{EFBIG, Condition::NoSpace},
                      ErrnoCase{EMFILE, Condition::NoFreeHandle},
                      ErrnoCase{ENFILE, Condition::NoFreeHandle},
                      ErrnoCase{ENOMEM, Condition::OutOfMemory},
                      ErrnoCase{ENXIO, Condition::UnknownUnit},
                      ErrnoCase{ENODEV, Condition::UnknownUnit},
                      ErrnoCase{ENOMEDIUM, Condition::NotReady},
                      ErrnoCase{EIO, Condition::IoError},
                      ErrnoCase{ENAMETOOLONG, Condition::NameTooLong},
                      ErrnoCase{EINVAL, Condition::Other},
                      ErrnoCase{ENOEXEC, Condition::Other},
                      ErrnoCase{EBADF, Condition::Other}),
    newsjuggle::testing::NamedByLabel());

// Programs really started on this host.
class PosixHostProgram : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch;
  std::vector<std::string> environmentStrings{"MARK=recorded", "PATH=/usr/bin:/bin"};
  std::vector<char*> environment;
  void SetUp() override {
    for (std::string& entry : environmentStrings) environment.push_back(entry.data());
    environment.push_back(nullptr);
  }
};

TEST_F(PosixHostProgram, PassesTheArgumentsAndTheEnvironmentAndWaits) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  const std::unique_ptr<Host> host = makePosixHost(environment.data());
  EXPECT_EQ(host->runProgram("/bin/sh", {"-c", "printf '%s|%s|%s' \"$0\" \"$1\" \"$MARK\" > OUT; exit 3", "/C",
                                        "TYPE X"}),
            Condition::None);
  EXPECT_EQ(scratch.read("OUT"), "/C|TYPE X|recorded");
}

TEST_F(PosixHostProgram, GivesTheInterpreterTheDefaultActionForBrokenPipes) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsTheHostsPrograms;
  struct sigaction ignore{};
  struct sigaction previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  const std::unique_ptr<Host> host = makePosixHost(environment.data());
  Condition started = host->runProgram("/bin/sh", {"-c", "grep '^SigIgn:' /proc/self/status > OUT"});
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_EQ(started, Condition::None);
  std::string line = scratch.read("OUT");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  unsigned long long ignored = std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

struct StartRefusalCase {
  const char* what;
  std::string program;
  Condition condition;
};

void PrintTo(const StartRefusalCase& c, std::ostream* out) { *out << c.what; }

class PosixHostProgramRefusal : public PosixHostProgram, public ::testing::WithParamInterface<StartRefusalCase> {};

TEST_P(PosixHostProgramRefusal, ReportsWhyTheProgramCouldNotStart) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  scratch.write("PLAIN.TXT", "not a program\n");
  scratch.write("NOEXEC", "\x7f" "ELF garbage");
  std::filesystem::permissions(scratch.path() / "NOEXEC", std::filesystem::perms::owner_all);
  const std::unique_ptr<Host> host = makePosixHost(environment.data());
  EXPECT_EQ(host->runProgram(GetParam().program, {"/C", "TYPE X"}), GetParam().condition);
}

INSTANTIATE_TEST_SUITE_P(Cases, PosixHostProgramRefusal,
                         ::testing::Values(StartRefusalCase{"a missing program", "MISSING", Condition::NoSuchFile},
                                           StartRefusalCase{"a file without leave to run", "PLAIN.TXT", Condition::AccessRefused},
                                           StartRefusalCase{"a directory", "/", Condition::AccessRefused},
                                           StartRefusalCase{"a file that is no program", "NOEXEC", Condition::Other}),
                         newsjuggle::testing::NamedByLabel());

// The check asks as the effective user and group, with which the run's
// opens and starts are made, not as the real ones. A child of root takes
// on the ordinary user as one of the two and keeps root as the other.
struct EffectiveIdsCase {
  const char* what;
  bool effectiveIsOrdinary;  // else the real user is the ordinary one
  Condition (*ask)(CheckerQuestions&, const std::string& scratch);
  Condition expected;
};

void PrintTo(const EffectiveIdsCase& c, std::ostream* out) { *out << c.what; }

class PosixHostEffectiveIds : public ::testing::TestWithParam<EffectiveIdsCase> {};

TEST_P(PosixHostEffectiveIds, AnswerForTheIdsTheRunUses) {
  const EffectiveIdsCase& c = GetParam();
  std::optional<testing::BoardUser> ordinary = testing::userBoundByPermissions();
  if (!ordinary) GTEST_SKIP() << "only root can take on another user as the effective or the real one";
  testing::ScratchDirectory scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
  scratch.write("ROOTS.TXT", "kept\r\n");
  fs::permissions(scratch.path() / "ROOTS.TXT", fs::perms::owner_read | fs::perms::owner_write);
  scratch.write("ROOTS.SH", "#!/bin/sh\nexit 0\n");
  fs::permissions(scratch.path() / "ROOTS.SH", fs::perms::owner_all);
  pid_t child = ::fork();
  if (child == 0) {
    uid_t real = c.effectiveIsOrdinary ? 0 : ordinary->uid;
    uid_t effective = c.effectiveIsOrdinary ? ordinary->uid : 0;
    gid_t realGroup = c.effectiveIsOrdinary ? 0 : ordinary->gid;
    gid_t effectiveGroup = c.effectiveIsOrdinary ? ordinary->gid : 0;
    if (::setresgid(realGroup, effectiveGroup, 0) != 0 || ::setresuid(real, effective, 0) != 0) ::_exit(255);
    const std::unique_ptr<Host> host = makePosixHost(nullptr);
    ::_exit(static_cast<int>(c.ask(host->checkerQuestions(), scratch.path().string())));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 255) << "the child could not take on the ids";
  EXPECT_EQ(static_cast<Condition>(WEXITSTATUS(status)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosixHostEffectiveIds,
    ::testing::Values(
        EffectiveIdsCase{"root's file asked by an ordinary effective user", true,
                         [](CheckerQuestions& q, const std::string& d) { return q.writeRefusal(d + "/ROOTS.TXT"); },
                         Condition::AccessRefused},
        EffectiveIdsCase{"root's file asked by root with an ordinary real user", false,
                         [](CheckerQuestions& q, const std::string& d) { return q.writeRefusal(d + "/ROOTS.TXT"); },
                         Condition::None},
        EffectiveIdsCase{"a file made in root's directory by an ordinary effective user", true,
                         [](CheckerQuestions& q, const std::string& d) { return q.creationRefusal(d + "/NEW.TXT"); },
                         Condition::AccessRefused},
        EffectiveIdsCase{"root's script started by an ordinary effective user", true,
                         [](CheckerQuestions& q, const std::string& d) { return q.startRefusal(d + "/ROOTS.SH"); },
                         Condition::AccessRefused}),
    newsjuggle::testing::NamedByLabel());

// --- The start rule, held against the system's own: each row is asked of
// the rule and also started for real, and the two must agree.

// /bin/sh spelled with as many characters as asked, 7 or more, by ./ steps
// (and one // where the count is even).
std::string shellPathOfLength(std::size_t length) {
  std::string path = length % 2 == 0 ? "//" : "/";
  while (path.size() + 6 < length) path += "./";
  return path + "bin/sh";
}

struct KernelStartCase {
  const char* what;
  // Writes the files below the scratch directory; the name of the one to start.
  std::string (*lay)(const testing::ScratchDirectory&);
  bool starts;
};

void PrintTo(const KernelStartCase& c, std::ostream* out) { *out << c.what; }

class PosixHostStartRule : public ::testing::TestWithParam<KernelStartCase> {};

std::string executable(const testing::ScratchDirectory& scratch, const std::string& name, const std::string& bytes) {
  scratch.write(name, bytes);
  fs::permissions(scratch.path() / name, fs::perms::owner_all);
  return (scratch.path() / name).string();
}

// A chain of scripts, each naming the next as its interpreter and the last
// naming /bin/sh; the name of the first.
std::string scriptChain(const testing::ScratchDirectory& scratch, int scripts) {
  std::string interpreter = "/bin/sh";
  for (int script = scripts; script >= 1; --script) {
    interpreter = executable(scratch, "CHAIN" + std::to_string(script), "#!" + interpreter + "\nexit 0\n");
  }
  return interpreter;
}

// Whether the system starts the program: a child execs it, and a program
// that starts exits 0.
bool systemStarts(const std::string& path) {
  pid_t child = ::fork();
  if (child == 0) {
    int output = ::open("/dev/null", O_WRONLY);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    char* envp[] = {nullptr};
    ::execve(path.c_str(), argv, envp);
    ::_exit(126);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_P(PosixHostStartRule, AgreesWithTheSystem) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorStartsWhatCannotStart;
  const KernelStartCase& c = GetParam();
  testing::ScratchDirectory scratch;
  std::string program = c.lay(scratch);
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
  bool ruleStarts = host->checkerQuestions().startRefusal(program) == Condition::None;
  EXPECT_EQ(systemStarts(program), ruleStarts) << "the rule and the system disagree";
  EXPECT_EQ(ruleStarts, c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PosixHostStartRule,
    ::testing::Values(
        KernelStartCase{"a program of this machine",
                        [](const auto& s) {
                          std::ifstream program(fs::exists("/bin/true") ? "/bin/true" : "/usr/bin/true");
                          return executable(s, "TRUE", {std::istreambuf_iterator<char>(program), {}});
                        },
                        true},
        KernelStartCase{"a program of another machine",
                        [](const auto& s) { return executable(s, "OTHER", testing::otherMachinesHeader()); }, false},
        KernelStartCase{"a program of this machine in the other byte order",
                        [](const auto& s) { return executable(s, "TURNED", testing::otherByteOrderHeader()); }, false},
        KernelStartCase{"an object file of this machine",
                        [](const auto& s) { return executable(s, "OBJECT", testing::objectFileHeader()); }, false},
        KernelStartCase{"a script", [](const auto& s) { return executable(s, "S", "#!/bin/sh\nexit 0\n"); }, true},
        KernelStartCase{"a script with blanks and an argument on its line",
                        [](const auto& s) { return executable(s, "S", "#! \t/bin/sh -e \nexit 0\n"); }, true},
        KernelStartCase{"a script whose first line is padded with 300 blanks after the interpreter",
                        [](const auto& s) { return executable(s, "S", "#!/bin/sh" + std::string(300, ' ') + "\n"); },
                        true},
        KernelStartCase{"a script whose first line is padded with 300 blanks before the interpreter",
                        [](const auto& s) { return executable(s, "S", "#!" + std::string(300, ' ') + "/bin/sh\n"); },
                        false},
        KernelStartCase{"a script whose interpreter's name ends in the last byte the system reads",
                        [](const auto& s) { return executable(s, "S", "#!" + shellPathOfLength(253) + "\nexit 0\n"); },
                        true},
        KernelStartCase{"a script whose interpreter's name passes the last byte the system reads",
                        [](const auto& s) { return executable(s, "S", "#!" + shellPathOfLength(254) + "\nexit 0\n"); },
                        false},
        KernelStartCase{"a script saved with CR LF line ends",
                        [](const auto& s) { return executable(s, "S", "#!/bin/sh\r\nexit 0\r\n"); }, false},
        KernelStartCase{"a script of its first line alone, without a line end",
                        [](const auto& s) { return executable(s, "S", "#!/bin/sh"); }, true},
        KernelStartCase{"a script whose interpreter's name a NUL byte ends",
                        [](const auto& s) { return executable(s, "S", std::string("#!/bin/sh\0 -x\nexit 0\n", 21)); },
                        true},
        KernelStartCase{"a script whose first line names no interpreter",
                        [](const auto& s) { return executable(s, "S", "#!\nexit 0\n"); }, false},
        KernelStartCase{"a script whose interpreter may not be started",
                        [](const auto& s) {
                          s.write("PLAIN", "#!/bin/sh\nexit 0\n");
                          return executable(s, "S", "#!" + (s.path() / "PLAIN").string() + "\nexit 0\n");
                        },
                        false},
        KernelStartCase{"a script whose interpreter is a program of another machine",
                        [](const auto& s) {
                          std::string other = executable(s, "OTHER", testing::otherMachinesHeader());
                          return executable(s, "S", "#!" + other + "\nexit 0\n");
                        },
                        false},
        KernelStartCase{"five scripts, each the next one's interpreter",
                        [](const auto& s) { return scriptChain(s, 5); }, true},
        KernelStartCase{"six scripts, each the next one's interpreter",
                        [](const auto& s) { return scriptChain(s, 6); }, false}),
    newsjuggle::testing::NamedByLabel());

// The host opens without waiting (a FIFO's other end, a device that is not
// ready), but a handle on anything but a file or a directory then waits like
// any other, so that a read or a write is whole rather than cut short by "try
// again". The open tells what it opened, as the system sees it.
struct OpenedKindCase {
  const char* name;  // in the scratch directory, or a path from the root
  FileKind kind;
};

void PrintTo(const OpenedKindCase& c, std::ostream* out) { *out << c.name; }

class PosixHostOpen : public ::testing::TestWithParam<OpenedKindCase> {};

TEST_P(PosixHostOpen, TellsWhatItOpenedAndGivesAHandleThatWaits) {
  const OpenedKindCase& c = GetParam();
  testing::ScratchDirectory scratch;
  scratch.write("FILE.TXT", "kept\r\n");
  std::filesystem::create_directory(scratch.path() / "DIR");
  ASSERT_EQ(::mkfifo((scratch.path() / "FIFO").c_str(), 0600), 0);
  // Holds the FIFO's writing end open, so that reading it does not see an end.
  int writer = ::open((scratch.path() / "FIFO").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::string path = c.name[0] == '/' ? std::string(c.name) : (scratch.path() / c.name).string();
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
  // The open takes the lowest descriptor free.
  const int descriptor = ::dup(STDIN_FILENO);
  ASSERT_GE(descriptor, 0);
  ::close(descriptor);
  HostResult<std::unique_ptr<File>> opened = host->openFile(path, HostAccess::ReadOnly, false);
  ASSERT_TRUE(opened.ok());
  struct stat status{};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  const FileIdentity& identity = opened.value->identity();
  EXPECT_EQ(identity.kind, c.kind);
  EXPECT_EQ(identity.device, static_cast<std::uint64_t>(status.st_dev));
  EXPECT_EQ(identity.inode, static_cast<std::uint64_t>(status.st_ino));
  EXPECT_EQ(identity.size, status.st_size);
  if (c.kind != FileKind::RegularFile && c.kind != FileKind::Directory) {
    EXPECT_EQ(::fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
  }
  EXPECT_EQ(opened.value->close(), Condition::None);
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the close released the descriptor";
  EXPECT_EQ(host->identifyPath(path).value.kind, c.kind) << "looked at without opening";
  ::close(writer);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PosixHostOpen,
                         ::testing::Values(OpenedKindCase{"FILE.TXT", FileKind::RegularFile},
                                           OpenedKindCase{"DIR", FileKind::Directory},
                                           OpenedKindCase{"FIFO", FileKind::NotAFile},
                                           OpenedKindCase{"/dev/null", FileKind::NullDevice},
                                           OpenedKindCase{"/dev/zero", FileKind::OtherDevice}),
                         newsjuggle::testing::NamedByLabel());

// A file let go without a close is closed all the same.
TEST(PosixHostFile, ReleasesItsDescriptorWhenItGoesUnclosed) {
  testing::ScratchDirectory scratch;
  scratch.write("FILE.TXT", "kept\r\n");
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
  // The open takes the lowest descriptor free.
  const int descriptor = ::dup(STDIN_FILENO);
  ASSERT_GE(descriptor, 0);
  ::close(descriptor);
  {
    HostResult<std::unique_ptr<File>> opened =
        host->openFile((scratch.path() / "FILE.TXT").string(), HostAccess::ReadOnly, false);
    ASSERT_TRUE(opened.ok());
    EXPECT_NE(::fcntl(descriptor, F_GETFD), -1);
  }
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the descriptor outlived its file";
}

// A listing gives every name once, also when it takes the system several
// calls; a directory that cannot be listed gives none.
TEST(PosixHostListing, GivesEveryNameOfALongDirectoryOnce) {
  testing::ScratchDirectory scratch;
  std::vector<std::string> expected{".", ".."};
  for (int i = 0; i < 400; ++i) {
    std::string name = "NEWS ITEM NUMBER " + std::to_string(i) + ".ASC";
    scratch.write(name, "");
    expected.push_back(name);
  }
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
  std::vector<std::string> listed = host->directoryEntries(scratch.path().string());
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(host->directoryEntries((scratch.path() / "MISSING").string()).empty());
  EXPECT_TRUE(host->directoryEntries((scratch.path() / ".ASC").string()).empty());
}

// Entering a directory moves the drive's current directory along, also
// once it has been asked; a refused one leaves it where it was.
TEST(PosixHostEnterDirectory, MovesTheCurrentDirectoryAlong) {
  testing::ScratchDirectory scratch;
  std::filesystem::create_directory(scratch.path() / "NEWS");
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
  HostResult<DirectoryNames> before = host->currentDirectoryOfDrive('C');
  ASSERT_TRUE(before.ok());
  EXPECT_EQ(host->enterDirectory("NEWS"), Condition::None);
  std::vector<std::string> inNews = *before.value;
  inNews.push_back("NEWS");
  EXPECT_EQ(*host->currentDirectoryOfDrive('C').value, inNews);
  EXPECT_EQ(host->enterDirectory("MISSING"), Condition::NoSuchFile);
  EXPECT_EQ(*host->currentDirectoryOfDrive('C').value, inNews);
  EXPECT_EQ(std::filesystem::current_path(), scratch.path() / "NEWS");
}

// --- The lock that runs in one directory take turns by.

// Long enough to mark a hang, never a measure of speed.
constexpr auto kHang = std::chrono::seconds(60);

// What another run, as the given user, gets for the lock of the directory
// within the time-out: it runs in a child process of its own.
DirectoryLock lockFromAnotherRun(const std::filesystem::path& directory,
                                 const std::optional<testing::BoardUser>& user, std::chrono::milliseconds timeout) {
  pid_t child = ::fork();
  if (child == 0) {
    if ((user && !testing::becomeUser(*user)) || ::chdir(directory.c_str()) != 0) ::_exit(255);
    const std::unique_ptr<Host> other = makePosixHost(nullptr);
    ::_exit(static_cast<int>(other->lockCurrentDirectory("CURRENT.SCN", timeout).outcome));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 255) << "the other run could not start";
  return static_cast<DirectoryLock>(WEXITSTATUS(status));
}

struct LockDirectoryCase {
  const char* what;
  bool unlistable;  // searched and written, but not listed, by the board's user
  bool stateFileExists;
};

void PrintTo(const LockDirectoryCase& c, std::ostream* out) { *out << c.what; }

class PosixHostLock : public ::testing::TestWithParam<LockDirectoryCase> {
 protected:
  testing::ScratchDirectory scratch;
  const std::unique_ptr<Host> host = makePosixHost(nullptr);
};

// The board's user is an ordinary one where the tests run as root, so that
// the directory's mode binds it.
TEST_P(PosixHostLock, IsHeldByOneRunAtATimeAndLeavesNoFileButTheState) {
  const LockDirectoryCase& c = GetParam();
  std::optional<testing::BoardUser> user = testing::userBoundByPermissions();
  if (c.stateFileExists) {
    scratch.write("CURRENT.SCN", "WEEKLY\r\n");
    fs::permissions(scratch.path() / "CURRENT.SCN",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    if (user) {
      ASSERT_EQ(::chown((scratch.path() / "CURRENT.SCN").c_str(), user->uid, user->gid), 0);
    }
  }
  testing::makeBoardDirectory(scratch.path(), user, !c.unlistable);
  ASSERT_EQ(lockFromAnotherRun(scratch.path(), user, std::chrono::milliseconds(0)), DirectoryLock::Taken);
  LockAttempt lock = host->lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0));
  ASSERT_EQ(lock.outcome, DirectoryLock::Taken);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(lockFromAnotherRun(scratch.path(), user, std::chrono::milliseconds(50)), DirectoryLock::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(50)) << "gave up before the time-out";
  lock.held.reset();
  EXPECT_EQ(lockFromAnotherRun(scratch.path(), user, std::chrono::milliseconds(0)), DirectoryLock::Taken);
  std::filesystem::permissions(scratch.path(), std::filesystem::perms::owner_all);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"CURRENT.SCN"});
  EXPECT_EQ(scratch.read("CURRENT.SCN"), c.stateFileExists ? "WEEKLY\r\n" : "");
  // A state file the lock made gives others no access; one that was there
  // keeps its mode.
  fs::perms mode = fs::status(scratch.path() / "CURRENT.SCN").permissions();
  EXPECT_EQ(mode & fs::perms::others_all, c.stateFileExists ? fs::perms::others_read : fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(Cases, PosixHostLock,
                         ::testing::Values(LockDirectoryCase{"a directory that may be listed", false, true},
                                           LockDirectoryCase{"a directory that may not be listed", true, true},
                                           LockDirectoryCase{"no state file yet, in a directory that may not be listed",
                                                             true, false}),
                         newsjuggle::testing::NamedByLabel());

// Only a file system without locks lets a run go on; a state file that
// cannot be opened, here a directory of that name, refuses the lock.
TEST_F(PosixHostLock, IsRefusedWhereTheStateFileCannotBeOpened) {
  std::filesystem::create_directory(scratch.path() / "CURRENT.SCN");
  EXPECT_EQ(host->lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0)).outcome, DirectoryLock::Refused);
}

// A holder that lets go within the time-out lets the waiting run in: the
// lock is tried again while the time-out lasts, not once.
TEST_F(PosixHostLock, IsTakenWhenTheHolderLetsGoWithinTheTimeOut) {
  int letGo[2];
  ASSERT_EQ(::pipe(letGo), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    const std::unique_ptr<Host> other = makePosixHost(nullptr);
    LockAttempt lock = other->lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0));
    if (lock.outcome != DirectoryLock::Taken) ::_exit(1);
    char taken = 'T';
    if (::write(letGo[1], &taken, 1) != 1) ::_exit(1);
    // Holds the lock for a moment after the waiting run's first try.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::_exit(0);
  }
  ::close(letGo[1]);
  char taken = 0;
  ASSERT_EQ(::read(letGo[0], &taken, 1), 1) << "the holder did not take the lock";
  EXPECT_EQ(host->lockCurrentDirectory("CURRENT.SCN", kHang).outcome, DirectoryLock::Taken);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(letGo[0]);
}

// How many of this process's open handles are the file.
int handlesOf(const std::filesystem::path& file) {
  struct stat wanted{};
  if (::stat(file.c_str(), &wanted) != 0) return 0;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat open{};
    if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino) {
      ++count;
    }
  }
  return count;
}

// A state file that another file replaces while a run waits for its lock:
// once the holder lets go, the run holds the lock of the file the name now
// leads to, which is the one the next run tries, not of the one replaced.
TEST_F(PosixHostLock, IsTakenOnTheFileTheNameLeadsToOnceTheHolderLetsGo) {
  scratch.write("CURRENT.SCN", "WEEKLY\r\n");
  int holder = ::open("CURRENT.SCN", O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
  LockAttempt waited{DirectoryLock::Refused, nullptr};
  std::thread run([&] { waited = host->lockCurrentDirectory("CURRENT.SCN", kHang); });
  // The run has the state file open and waits for its lock.
  auto deadline = std::chrono::steady_clock::now() + kHang;
  while (handlesOf(scratch.path() / "CURRENT.SCN") < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  scratch.write("CURRENT.NEW", "EVENTS\r\n");
  std::filesystem::rename(scratch.path() / "CURRENT.NEW", scratch.path() / "CURRENT.SCN");
  ::close(holder);
  run.join();
  ASSERT_EQ(waited.outcome, DirectoryLock::Taken);
  int next = ::open("CURRENT.SCN", O_RDWR | O_CLOEXEC);
  ASSERT_GE(next, 0);
  EXPECT_EQ(::fcntl(next, F_OFD_SETLK, &whole), -1) << "the next run got the lock while the waiting run held one";
  ::close(next);
}

// --- Stop signals held while the state and the targets are rewritten.

struct StopSignalCase {
  const char* what;
  int signal;
  bool ignoredByCaller;
};

void PrintTo(const StopSignalCase& c, std::ostream* out) { *out << c.what; }

class PosixHostStopSignals : public ::testing::TestWithParam<StopSignalCase> {};

// A child holds the stop signals, is sent one, says that it is still there,
// and releases them: the signal then ends it, unless its caller had set the
// signal to be ignored, which the hold and release leave as it was.
TEST_P(PosixHostStopSignals, AreHeldUntilReleasedAndThenEndTheRunUnlessIgnored) {
  const StopSignalCase& c = GetParam();
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  pid_t child = ::fork();
  if (child == 0) {
    struct rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (c.ignoredByCaller) ::signal(c.signal, SIG_IGN);
    const std::unique_ptr<Host> host = makePosixHost(nullptr);
    host->holdStopSignals();
    ::kill(::getpid(), c.signal);
    char held = 'H';
    if (::write(said[1], &held, 1) != 1) ::_exit(1);
    host->releaseStopSignals();
    ::_exit(0);
  }
  ::close(said[1]);
  char held = 0;
  EXPECT_EQ(::read(said[0], &held, 1), 1) << "the signal ended the child while held";
  ::close(said[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (c.ignoredByCaller) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by an ignored signal";
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "the release did not deliver the signal";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, PosixHostStopSignals,
                         ::testing::Values(StopSignalCase{"terminate", SIGTERM, false},
                                           StopSignalCase{"interrupt", SIGINT, false},
                                           StopSignalCase{"hang-up", SIGHUP, false},
                                           StopSignalCase{"quit", SIGQUIT, false},
                                           StopSignalCase{"terminate ignored by the caller", SIGTERM, true},
                                           StopSignalCase{"hang-up ignored by the caller", SIGHUP, true}),
                         newsjuggle::testing::NamedByLabel());

// --- The key wait.

// Whether the system counts the signal among those the process ignores, or
// among those it catches (/proc/PID/status: SigIgn, SigCgt).
bool signalIsIn(pid_t process, const std::string& field, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      unsigned long long mask = std::stoull(line.substr(field.size() + 1), nullptr, 16);
      return (mask & (1ull << (signal - 1))) != 0;
    }
  }
  ADD_FAILURE() << "no " << field << " for process " << process;
  return false;
}

// A child waits for a key on a terminal of its own, with hang-ups caught
// and terminate ignored by its caller: during the wait the terminal is in
// single-key mode, hang-ups are caught and terminate is still ignored.
TEST(PosixHostKeyWait, CatchesStopSignalsButLeavesOneTheCallerIgnoredIgnored) {
  if (testing::runsUnderEmulation()) GTEST_SKIP() << testing::kEmulatorCatchesEverySignal;
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  std::string keyboard = ::ptsname(terminal);
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGTERM, SIG_IGN);
    int input = ::open(keyboard.c_str(), O_RDWR | O_NOCTTY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) ::_exit(1);
    const std::unique_ptr<Host> host = makePosixHost(nullptr);
    host->waitForKeyPress();
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + kHang;
  termios settings{};
  while ((::tcgetattr(terminal, &settings) != 0 || (settings.c_lflag & ICANON) != 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(settings.c_lflag & ICANON, 0u) << "the key wait did not begin";
  EXPECT_TRUE(signalIsIn(child, "SigCgt", SIGHUP)) << "a hang-up would not end the wait";
  EXPECT_TRUE(signalIsIn(child, "SigIgn", SIGTERM));
  EXPECT_FALSE(signalIsIn(child, "SigCgt", SIGTERM)) << "an ignored signal would end the wait";
  ASSERT_EQ(::write(terminal, "k", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(terminal);
}

}  // namespace
}  // namespace newsjuggle::host
