#include "posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ascii.h"
#include "path_names.h"
#include "posix_conditions.h"
#include "posix_stop_signals.h"
#include "start_rule.h"

namespace newsjuggle::host {
namespace {

// Home the cursor, then erase the whole screen.
constexpr std::string_view kClearScreenSequence = "\x1b[H\x1b[2J";
constexpr auto kPauseBeforeKeyWait = std::chrono::milliseconds(250);
// The variables that name the locale of character handling, strongest first.
constexpr std::array<std::string_view, 3> kCharacterLocaleVariables{"LC_ALL", "LC_CTYPE", "LANG"};
// The spellings of the UTF-8 codeset in a locale name, in upper case.
constexpr std::array<std::string_view, 2> kUtf8CodeSets{"UTF-8", "UTF8"};
// How long a run waiting for the directory's lock pauses between tries.
constexpr auto kLockRetryPause = std::chrono::milliseconds(10);
// A state file the lock makes is the board's alone: nothing but a run reads
// it, and whoever may open it, even only to read, may lock it and so hold
// the runs up. The umask may take more away; an existing file keeps its mode.
constexpr mode_t kNewStateFileMode = 0660;

constexpr const char* kNullDevicePath = "/dev/null";
// Where each process has a directory named by its number.
constexpr std::string_view kProcessesDirectory = "/proc/";
constexpr const char* kControllingTerminalPath = "/dev/tty";
constexpr char kPathSeparator = '/';
constexpr std::string_view kPathSeparators = "/";
// As many links as the system itself follows in one name.
constexpr int kMostLinksFollowed = 40;
// The program the system runs as this process, to tell its machine by.
constexpr const char* kThisProgramPath = "/proc/self/exe";
// The one drive of a host without real drives.
constexpr char kOnlyDrive = 'C';

// The device number of a character device node; none when it is missing.
std::optional<dev_t> deviceNumberOf(const char* path) {
  struct stat status{};
  if (::stat(path, &status) < 0 || !S_ISCHR(status.st_mode)) return std::nullopt;
  return status.st_rdev;
}

bool isNullDevice(const struct stat& status) {
  static const std::optional<dev_t> nullDevice = deviceNumberOf(kNullDevicePath);
  return nullDevice && status.st_rdev == *nullDevice;
}

// A terminal is the run's own when the host names the run's session as the
// one it controls.
bool isControllingTerminal(int fd) { return ::isatty(fd) == 1 && ::tcgetsid(fd) != -1; }

bool isControllingTerminalNode(const struct stat& status) {
  static const std::optional<dev_t> terminal = deviceNumberOf(kControllingTerminalPath);
  return terminal && status.st_rdev == *terminal;
}

// fd is the open handle, or -1 when only the name was looked at.
FileKind kindOf(const struct stat& status, int fd) {
  if (S_ISREG(status.st_mode)) return FileKind::RegularFile;
  if (S_ISDIR(status.st_mode)) return FileKind::Directory;
  if (S_ISCHR(status.st_mode)) {
    if (isNullDevice(status)) return FileKind::NullDevice;
    bool terminal = fd >= 0 ? isControllingTerminal(fd) : isControllingTerminalNode(status);
    return terminal ? FileKind::Terminal : FileKind::OtherDevice;
  }
  if (S_ISBLK(status.st_mode)) return FileKind::OtherDevice;
  return FileKind::NotAFile;
}

FileIdentity identityOf(const struct stat& status, int fd) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.kind = kindOf(status, fd);
  identity.size = status.st_size;
  return identity;
}

// O_NONBLOCK changes nothing for a regular file or a directory: there,
// reads and writes wait whatever the flag says.
bool waitsOnlyWhenCleared(FileKind kind) { return kind != FileKind::RegularFile && kind != FileKind::Directory; }

int accessFlags(HostAccess access) {
  switch (access) {
    case HostAccess::ReadOnly: return O_RDONLY;
    case HostAccess::WriteOnly: return O_WRONLY;
    case HostAccess::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

// The value of an environment variable; empty when it is not set.
std::string_view valueOf(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    std::string_view assignment(entry);
    if (assignment.size() > name.size() && assignment.starts_with(name) && assignment[name.size()] == '=') {
      return assignment.substr(name.size() + 1);
    }
  }
  return {};
}

// The locale the environment names for characters: the first of the
// variables that is set and not empty.
std::string_view characterLocaleOf(const std::vector<std::string>& environment) {
  for (std::string_view variable : kCharacterLocaleVariables) {
    std::string_view value = valueOf(environment, variable);
    if (!value.empty()) return value;
  }
  return {};
}

// Whether a locale name, language[_territory][.codeset][@modifier], names
// the UTF-8 codeset. Only the name counts, so a locale that is not installed
// on this host still tells how the terminal that set it decodes.
bool namesUtf8CodeSet(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeSet = locale.substr(dot + 1);
  codeSet = codeSet.substr(0, codeSet.find('@'));
  for (std::string_view utf8 : kUtf8CodeSets) {
    if (std::ranges::equal(codeSet, utf8, [](char a, char b) { return asciiUpper(a) == b; })) return true;
  }
  return false;
}

// False when the descriptor took not every byte.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The directory the process runs in, as the names of its directories from
// the root down, or why the system cannot give it.
HostResult<DirectoryNames> askStartDirectory() {
  std::string path(kUsualPathRoom, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return {{}, conditionOfErrno(errno)};
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  // Some systems answer with a path that is not absolute (such as
  // "(unreachable)/...") for a directory outside the process's root.
  if (!path.starts_with(kPathSeparator)) return {{}, Condition::NoSuchDirectory};
  return {std::make_shared<const std::vector<std::string>>(pathNamesOf(path, kPathSeparators)), Condition::None};
}

// A user's name and group, as the user database holds them.
struct Account {
  std::string name;
  gid_t group;
};

std::optional<Account> accountOf(uid_t user) {
  std::array<char, 4096> records{};
  struct passwd entry{};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, records.data(), records.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return Account{found->pw_name, found->pw_gid};
}

// The user's name, or its number where the system has no name for it.
std::string userNameOf(uid_t user) {
  std::optional<Account> account = accountOf(user);
  return account ? account->name : std::to_string(user);
}

// Up to size bytes from the start of the file; none when it cannot be read.
std::optional<std::string> leadingBytesOf(const std::string& path, std::size_t size) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    ssize_t read = ::read(fd, bytes.data() + got, size - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

// Whether the process may use the file so (W_OK, X_OK), asked as the
// effective user and group its opens and starts are made with; errno says
// why not.
bool mayBeUsed(const std::string& path, int use) { return ::faccessat(AT_FDCWD, path.c_str(), use, AT_EACCESS) == 0; }

// Only a file system without locks lets a run go on unlocked.
DirectoryLock lockFailureOf(int error) {
  switch (error) {
    case ENOLCK:
    case EOPNOTSUPP: return DirectoryLock::Unavailable;
    default: return DirectoryLock::Refused;
  }
}

// The machine the system runs this process's program as; none where the
// system does not show that program.
const std::optional<ElfMachine>& thisMachine() {
  static const std::optional<ElfMachine> machine = [] {
    std::optional<std::string> start = leadingBytesOf(kThisProgramPath, kStartBytesRead);
    return start ? programMachineOf(*start) : std::nullopt;
  }();
  return machine;
}

// What the system starts: a program of this machine, or a script whose
// first line names an interpreter that can itself be started, no more
// scripts deep than the system follows. A file that cannot be read is left
// to the system to judge.
Condition startRefusalOf(const std::string& path, int scriptsLeft) {
  struct stat status{};
  if (::stat(path.c_str(), &status) < 0) return conditionOfErrno(errno);
  // Only a file can be started; the system refuses anything else as access.
  if (!S_ISREG(status.st_mode)) return Condition::AccessRefused;
  if (!mayBeUsed(path, X_OK)) return conditionOfErrno(errno);
  std::optional<std::string> start = leadingBytesOf(path, kStartBytesRead);
  if (!start) return Condition::None;
  StartKind kind = linuxStartKindOf(*start, thisMachine());
  switch (kind.form) {
    case StartForm::Program: return Condition::None;
    case StartForm::Script:
      if (scriptsLeft == 0) return Condition::Other;
      return startRefusalOf(kind.interpreter, scriptsLeft - 1) == Condition::None ? Condition::None
                                                                                   : Condition::AccessRefused;
    case StartForm::OtherProgram:
    case StartForm::NoForm: break;
  }
  // As the system answers a file in no form it starts: ENOEXEC.
  return Condition::Other;
}

struct flock wholeFileLock(short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return lock;
}

// A descriptor the system gave, with what stands behind it.
class PosixFile : public File {
 public:
  // holdingStops is the host's word on whether stop signals are held; the
  // host outlives its files.
  PosixFile(int fd, const FileIdentity& identity, const bool& holdingStops)
      : fd_(fd),
        identity_(identity),
        waitsForInput_(waitsOnlyWhenCleared(identity.kind)),
        holdingStops_(holdingStops) {}
  ~PosixFile() override { close(); }

  const FileIdentity& identity() const override { return identity_; }
  HostResult<std::size_t> read(char* buffer, std::size_t size) override;
  HostResult<std::size_t> write(const char* data, std::size_t size) override;
  Condition seek(std::int64_t offset) override;
  Condition truncate(std::int64_t length) override;
  Condition close() override;

 private:
  int fd_;
  FileIdentity identity_;
  // Regular files and directories never keep a read waiting; anything else
  // may, until input comes.
  bool waitsForInput_;
  const bool& holdingStops_;
};

HostResult<std::size_t> PosixFile::read(char* buffer, std::size_t size) {
  if (holdingStops_ && waitsForInput_) return readUnlessStopped(fd_, buffer, size);
  ssize_t got;
  do {
    got = ::read(fd_, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, conditionOfErrno(errno)};
  return {static_cast<std::size_t>(got), Condition::None};
}

HostResult<std::size_t> PosixFile::write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t written = ::write(fd_, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return {done, conditionOfErrno(errno)};
    if (written == 0) return {done, Condition::NoSpace};
    done += static_cast<std::size_t>(written);
  }
  return {done, Condition::None};
}

Condition PosixFile::seek(std::int64_t offset) {
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? conditionOfErrno(errno) : Condition::None;
}

Condition PosixFile::truncate(std::int64_t length) {
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (result < 0 && errno == EINTR);
  return result < 0 ? conditionOfErrno(errno) : Condition::None;
}

Condition PosixFile::close() {
  if (fd_ < 0) return Condition::None;
  int fd = std::exchange(fd_, -1);
  // The descriptor is released even when close reports a failure.
  return ::close(fd) < 0 && errno != EINTR ? conditionOfErrno(errno) : Condition::None;
}

// The descriptor as a file that knows what it is; the descriptor is closed
// again when that cannot be told.
HostResult<std::unique_ptr<File>> fileOf(int fd, const bool& holdingStops) {
  struct stat status{};
  if (::fstat(fd, &status) < 0) {
    Condition error = conditionOfErrno(errno);
    ::close(fd);
    return {nullptr, error};
  }
  return {std::make_unique<PosixFile>(fd, identityOf(status, fd), holdingStops), Condition::None};
}

// While this lives a job-control stop (the suspend key, a read or write of
// the terminal from the background) waits; at its end the stops it held are
// let through. It is taken before the lock is asked for: a stop that came
// between the system's grant and the hold would stop a run that holds the
// lock, and keep every later run waiting.
class JobControlStopsHeld {
 public:
  JobControlStopsHeld() {
    sigset_t stops = jobControlStopSet();
    ::sigprocmask(SIG_BLOCK, &stops, &maskBefore_);
  }
  ~JobControlStopsHeld() {
    sigset_t stops = jobControlStopSet();
    // Only what the hold blocked is opened again.
    for (int signal : kJobControlStops) {
      if (sigismember(&maskBefore_, signal)) sigdelset(&stops, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  }
  JobControlStopsHeld(const JobControlStopsHeld&) = delete;
  JobControlStopsHeld& operator=(const JobControlStopsHeld&) = delete;

 private:
  sigset_t maskBefore_{};
};

// The write lock on the state file, on a descriptor of its own, with the
// job-control stops held that were held when it was asked for. The lock is
// let go before the stops come.
class PosixLock : public HeldLock {
 public:
  PosixLock(int state, std::unique_ptr<JobControlStopsHeld> stops) : stops_(std::move(stops)), state_(state) {}
  ~PosixLock() override { ::close(state_); }

 private:
  std::unique_ptr<JobControlStopsHeld> stops_;
  int state_;
};

// The check's questions, answered by asking the system.
class PosixCheckerQuestions : public CheckerQuestions {
 public:
  Condition writeRefusal(const std::string& path) override;
  Condition creationRefusal(const std::string& path) override;
  std::optional<Ownership> ownershipOf(const std::string& path) override;
  std::optional<LockInTheWay> lockInTheWay(const std::string& statePath) override;
  bool othersMayRead(const std::string& path) override;
  std::optional<Room> roomFor(const std::string& path) override;
  bool isSymbolicLink(const std::string& path) override {
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
  }
  Condition startRefusal(const std::string& path) override { return startRefusalOf(path, kMostScriptsNested); }
  // Arguments reach a program as they are: no interpreter stands between.
  bool handsOverAsWritten(const std::string&) override { return true; }
  std::optional<std::string> becomeOwnerOf(const std::string& path) override;
};

void appendChildTo(std::string& path, std::string_view name) {
  if (!path.ends_with(kPathSeparator)) path += kPathSeparator;
  path += name;
}

// The directory that holds the path's last name.
std::string directoryOf(const std::string& path) {
  return path.substr(0, std::max<std::size_t>(path.rfind(kPathSeparator), 1));
}

Condition PosixCheckerQuestions::writeRefusal(const std::string& path) {
  return mayBeUsed(path, W_OK) ? Condition::None : conditionOfErrno(errno);
}

// Where the links from the path lead: the first place on the way that is no
// link, and whether anything stands there; NoSuchDirectory when they go
// round. A link's target is joined to the link's directory and never
// shortened, so that the system itself follows every directory link in it
// before a ".." that comes after.
struct LinksEnd {
  std::string place;
  bool exists = false;
};

HostResult<LinksEnd> linksEndOf(const std::string& path) {
  std::string place = path;
  for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlink(place.c_str(), target.data(), target.size());
    // Not a link: a file that exists already, or nothing at all.
    if (length < 0 && (errno == EINVAL || errno == ENOENT)) return {{place, errno == EINVAL}, Condition::None};
    if (length < 0) return {{}, conditionOfErrno(errno)};
    target.resize(static_cast<std::size_t>(length));
    if (target.starts_with(kPathSeparator)) {
      place = std::move(target);
    } else {
      place = directoryOf(place);
      appendChildTo(place, target);
    }
  }
  return {{}, Condition::NoSuchDirectory};
}

Condition PosixCheckerQuestions::creationRefusal(const std::string& path) {
  HostResult<LinksEnd> end = linksEndOf(path);
  if (!end.ok()) return end.error;
  if (end.value.exists) return writeRefusal(end.value.place);
  // Nothing stands there: the file is created in its directory.
  if (mayBeUsed(directoryOf(end.value.place), W_OK)) return Condition::None;
  return errno == ENOENT ? Condition::NoSuchDirectory : conditionOfErrno(errno);
}

std::optional<Ownership> PosixCheckerQuestions::ownershipOf(const std::string& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) < 0) return std::nullopt;
  return Ownership{userNameOf(status.st_uid), userNameOf(::geteuid())};
}

// The lock that keeps a run's write lock off the whole state file now, as
// the system tells it to a handle opened only for reading. A lock of a
// process names the process; one of an open file description names none.
std::optional<LockInTheWay> PosixCheckerQuestions::lockInTheWay(const std::string& statePath) {
  int state;
  do {
    state = ::open(statePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (state < 0 && errno == EINTR);
  if (state < 0) return std::nullopt;
  struct flock asked = wholeFileLock(F_WRLCK);
  bool answered = ::fcntl(state, F_OFD_GETLK, &asked) == 0;
  ::close(state);
  if (!answered || asked.l_type == F_UNLCK) return std::nullopt;
  LockInTheWay lock;
  if (asked.l_pid > 0) {
    lock.process = asked.l_pid;
    // A process's directory below /proc belongs to the user it runs as.
    struct stat process{};
    if (::stat((std::string(kProcessesDirectory) + std::to_string(asked.l_pid)).c_str(), &process) == 0) {
      lock.user = userNameOf(process.st_uid);
    }
  }
  return lock;
}

bool PosixCheckerQuestions::othersMayRead(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IROTH) != 0;
}

// Where the file system that holds the directory is mounted: the last
// directory on the way up from it that is still on its device.
std::string mountPointOf(const std::string& directory, dev_t device) {
  std::string mountPoint = directory;
  while (mountPoint.size() > 1) {
    std::string parent = directoryOf(mountPoint);
    struct stat status{};
    if (::stat(parent.c_str(), &status) < 0 || status.st_dev != device) break;
    mountPoint = parent;
  }
  return mountPoint;
}

// The directory a file stands in or would be made in, with every link on
// the way resolved; none when it cannot be told.
std::optional<std::string> realDirectoryOf(const std::string& path) {
  HostResult<LinksEnd> end = linksEndOf(path);
  if (!end.ok()) return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directoryOf(end.value.place).c_str(), nullptr),
                                                    &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::optional<Room> PosixCheckerQuestions::roomFor(const std::string& path) {
  std::optional<std::string> directory = realDirectoryOf(path);
  struct stat status{};
  struct statvfs fileSystem{};
  if (!directory || ::stat(directory->c_str(), &status) < 0 || ::statvfs(directory->c_str(), &fileSystem) < 0) {
    return std::nullopt;
  }
  Room room;
  room.device = static_cast<std::uint64_t>(status.st_dev);
  room.fileSystem = mountPointOf(*directory, status.st_dev);
  // What an ordinary user may still take; root may have a little more.
  room.free = static_cast<std::int64_t>(fileSystem.f_bavail * fileSystem.f_frsize);
  room.blockSize = static_cast<std::int64_t>(fileSystem.f_frsize);
  // st_blocks counts units of 512 bytes, whatever the file system's block.
  struct stat file{};
  if (::stat(path.c_str(), &file) == 0) room.held = static_cast<std::int64_t>(file.st_blocks) * 512;
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    room.fileSizeLimit = static_cast<std::int64_t>(limit.rlim_cur);
  }
  return room;
}

std::optional<std::string> PosixCheckerQuestions::becomeOwnerOf(const std::string& path) {
  struct stat status{};
  if (::geteuid() != 0 || ::stat(path.c_str(), &status) < 0 || status.st_uid == 0) return std::nullopt;
  std::optional<Account> owner = accountOf(status.st_uid);
  if (!owner) return std::nullopt;
  // The groups before the user, while this process may still change them.
  if (::initgroups(owner->name.c_str(), owner->group) < 0 || ::setgid(owner->group) < 0 ||
      ::setuid(status.st_uid) < 0) {
    return std::nullopt;
  }
  return owner->name;
}

// The host services of a POSIX system.
class PosixHost : public Host {
 public:
  explicit PosixHost(char** environ);

  HostResult<std::unique_ptr<File>> openFile(const std::string& path, HostAccess access,
                                             bool createWhenMissing) override;
  HostResult<std::unique_ptr<File>> openStandardStream(StandardStream stream) override;
  HostResult<FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  CheckerQuestions& checkerQuestions() override { return checkerQuestions_; }
  std::string nullDevicePath() override { return kNullDevicePath; }
  void appendChild(std::string& path, std::string_view name) override { appendChildTo(path, name); }
  std::optional<char> currentDrive() override { return kOnlyDrive; }
  std::optional<std::string> driveRoot(char drive) override;
  HostResult<DirectoryNames> currentDirectoryOfDrive(char drive) override;
  Condition enterDirectory(const std::string& path) override;

  bool writeConsole(std::string_view bytes) override { return writeAll(STDOUT_FILENO, bytes); }
  bool isTerminal(StandardStream stream) override;
  bool consoleTakesUtf8() override;
  void clearScreen() override;
  void waitForKeyPress() override;

  const std::vector<std::string>& environment() override { return environment_; }
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  // The directory the run started in, as the names of its directories,
  // asked of the system once, or why it cannot be had.
  const HostResult<DirectoryNames>& startDirectory();

  std::vector<std::string> environment_;
  PosixCheckerQuestions checkerQuestions_;
  std::optional<HostResult<DirectoryNames>> startDirectory_;
  sigset_t maskBeforeHolding_{};
  bool holdingStopSignals_ = false;
};

PosixHost::PosixHost(char** environ) {
  if (environ == nullptr) return;
  char** end = environ;
  while (*end != nullptr) ++end;
  environment_.assign(environ, end);
}

HostResult<std::unique_ptr<File>> PosixHost::openFile(const std::string& path, HostAccess access,
                                                      bool createWhenMissing) {
  // Without O_NONBLOCK a FIFO would hold the open until its other end is
  // opened, and some devices until they are ready.
  int flags = accessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (createWhenMissing) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, conditionOfErrno(errno)};
  HostResult<std::unique_ptr<File>> opened = fileOf(fd, holdingStopSignals_);
  if (!opened.ok() || !waitsOnlyWhenCleared(opened.value->identity().kind)) return opened;
  // Once open, the handle waits again like any other, so that reads and
  // writes are whole. O_NONBLOCK is the only status flag the open set, so
  // clearing them all clears it without asking for them first.
  if (::fcntl(fd, F_SETFL, 0) < 0) return {nullptr, conditionOfErrno(errno)};
  return opened;
}

HostResult<std::unique_ptr<File>> PosixHost::openStandardStream(StandardStream stream) {
  int fd = ::fcntl(stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {nullptr, conditionOfErrno(errno)};
  return fileOf(fd, holdingStopSignals_);
}

// Where a file made at the place, a path whose last name is no link, would
// stand. The system walks the place's directories, each link among them
// followed and ".." taken from where the link led.
std::optional<MadePlace> madePlaceOf(const std::string& place) {
  int directory;
  do {
    directory = ::open(directoryOf(place).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (directory < 0 && errno == EINTR);
  if (directory < 0) return std::nullopt;
  struct stat status{};
  bool known = ::fstat(directory, &status) == 0;
  ::close(directory);
  if (!known) return std::nullopt;
  return MadePlace{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                   place.substr(place.rfind(kPathSeparator) + 1)};
}

// What a look that found nothing under the path tells: the condition, and
// for a missing file where one made under the path would stand. place is
// where the links from the path end; empty when they lead nowhere.
HostResult<FileIdentity> nothingAt(const std::string& place, int error) {
  FileIdentity nothing;
  Condition condition = conditionOfErrno(error);
  if (condition == Condition::NoSuchFile && !place.empty()) nothing.madeAt = madePlaceOf(place);
  return {nothing, condition};
}

// A name that is no link is looked at once; only a link is followed.
HostResult<FileIdentity> PosixHost::identifyPath(const std::string& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) < 0) {
    HostResult<FileIdentity> nothing = nothingAt(path, errno);
    if (nothing.value.madeAt) nothing.value.madeAt->byItsOwnName = true;
    return nothing;
  }
  if (S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) < 0) {
    int error = errno;
    HostResult<LinksEnd> end = linksEndOf(path);
    return nothingAt(end.ok() && !end.value.exists ? end.value.place : std::string(), error);
  }
  return {identityOf(status, -1), Condition::None};
}

std::vector<std::string> PosixHost::directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return names;
  while (const struct dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
  ::closedir(directory);
  return names;
}

const HostResult<DirectoryNames>& PosixHost::startDirectory() {
  if (!startDirectory_) startDirectory_ = askStartDirectory();
  return *startDirectory_;
}

std::optional<std::string> PosixHost::driveRoot(char drive) {
  if (drive != kOnlyDrive) return std::nullopt;
  return std::string(1, kPathSeparator);
}

HostResult<DirectoryNames> PosixHost::currentDirectoryOfDrive(char drive) {
  if (drive != kOnlyDrive) return {nullptr, Condition::UnknownUnit};
  return startDirectory();
}

Condition PosixHost::enterDirectory(const std::string& path) {
  if (::chdir(path.c_str()) < 0) return conditionOfErrno(errno);
  // The directory the run stands in is asked anew.
  startDirectory_.reset();
  return Condition::None;
}

bool PosixHost::isTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

bool PosixHost::consoleTakesUtf8() {
  return isTerminal(StandardStream::Output) && namesUtf8CodeSet(characterLocaleOf(environment_));
}

void PosixHost::clearScreen() {
  if (isTerminal(StandardStream::Output)) {
    writeAll(STDOUT_FILENO, kClearScreenSequence);
    return;
  }
  // Redirected output never receives the sequence; the screen, if the run
  // has one, is reached through the controlling terminal.
  int terminal = ::open(kControllingTerminalPath, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  writeAll(terminal, kClearScreenSequence);
  ::close(terminal);
}

void PosixHost::waitForKeyPress() {
  std::this_thread::sleep_for(kPauseBeforeKeyWait);
  StopSignalCatch catching;
  struct termios saved{};
  bool haveTerminalSettings = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTerminalSettings) {
    // Every key is a key press here: the interrupt, quit and suspend keys,
    // the flow-control keys and the literal-next key included.
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);  // TCSAFLUSH discards typed-ahead keys
  }
  readOneKey(catching);
  if (haveTerminalSettings) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

Condition PosixHost::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  // Decided as the check decides it, before anything is started.
  if (Condition refusal = checkerQuestions_.startRefusal(path); refusal != Condition::None) return refusal;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment_) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  // A stop signal while the interpreter runs is passed on to it; the run
  // waits for it to end, then ends by that signal.
  StopSignalCatch catching;
  // The utility ignores SIGPIPE and SIGXFSZ for itself; the interpreter gets
  // the defaults back, as an ignored signal would otherwise pass to it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t restored;
  sigemptyset(&restored);
  sigaddset(&restored, SIGPIPE);
  sigaddset(&restored, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &restored);
  posix_spawnattr_setsigmask(&attributes, &catching.outsideMask());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  int spawnError = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawnError != 0) return conditionOfErrno(spawnError);
  waitForProgram(child, catching);
  return Condition::None;
}

// Whether the open handle is still the file the name leads to. A file put in
// its place while the run waited is the one the next run locks, so a lock on
// the one it replaced excludes no one.
bool isStillNamed(int handle, const std::string& path) {
  struct stat held{};
  struct stat named{};
  return ::fstat(handle, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

LockAttempt PosixHost::lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) {
  // The lock is a write lock on the state file, so only a process that may
  // rewrite the file can hold it: a directory needs to be listed to be
  // opened itself, and a lock of flock's kind is taken on a handle opened
  // only for reading. A lock of the open file description belongs to this
  // one handle, so the run's own opens and closes of the file leave it be;
  // close-on-exec keeps it from the interpreter.
  // The clock is read only once the lock is found taken, or the file found
  // replaced: a run that gets it at once, as nearly every run does, never
  // needs it.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  auto timeIsUp = [&deadline, timeout] {
    auto now = std::chrono::steady_clock::now();
    if (!deadline) deadline = now + timeout;
    return now >= *deadline;
  };
  for (;;) {
    int state;
    do {
      state = ::open(statePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kNewStateFileMode);
    } while (state < 0 && errno == EINTR);
    if (state < 0) return {DirectoryLock::Refused, nullptr};
    // What stands there was looked at before the open; a file put in its
    // place since is not locked either.
    struct stat status{};
    if (::fstat(state, &status) < 0 || !S_ISREG(status.st_mode)) {
      ::close(state);
      return {DirectoryLock::Refused, nullptr};
    }
    // A run that waits for the lock holds nothing, and may be stopped.
    auto stops = std::make_unique<JobControlStopsHeld>();
    for (;;) {
      struct flock whole = wholeFileLock(F_WRLCK);
      if (::fcntl(state, F_OFD_SETLK, &whole) == 0) break;
      int error = errno;
      if (error == EINTR) continue;
      // Any lock in the way, whoever holds it and whatever its range, is
      // waited for as another run's: only a writer may give up the exclusion.
      bool held = error == EAGAIN || error == EACCES;
      if (!held || timeIsUp()) {
        ::close(state);
        return {held ? DirectoryLock::Busy : lockFailureOf(error), nullptr};
      }
      stops.reset();
      std::this_thread::sleep_for(kLockRetryPause);
      stops = std::make_unique<JobControlStopsHeld>();
    }
    if (isStillNamed(state, statePath)) {
      return {DirectoryLock::Taken, std::make_unique<PosixLock>(state, std::move(stops))};
    }
    ::close(state);
    stops.reset();
    if (timeIsUp()) return {DirectoryLock::Busy, nullptr};
  }
}

void PosixHost::holdStopSignals() {
  if (holdingStopSignals_) return;
  sigset_t stops = stopSignalSet();
  ::sigprocmask(SIG_BLOCK, &stops, &maskBeforeHolding_);
  holdingStopSignals_ = true;
}

void PosixHost::releaseStopSignals() {
  if (!holdingStopSignals_) return;
  holdingStopSignals_ = false;
  // No handler is installed for them here, so a held signal is delivered
  // now and ends the process by its default action.
  ::sigprocmask(SIG_SETMASK, &maskBeforeHolding_, nullptr);
}

}  // namespace

std::unique_ptr<Host> makePosixHost(char** environment) { return std::make_unique<PosixHost>(environment); }

}  // namespace newsjuggle::host
