#include "dos/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

namespace newsjuggle::dos {
namespace {

// Home the cursor, then erase the whole screen.
constexpr std::string_view kClearScreenSequence = "\x1b[H\x1b[2J";
constexpr auto kPauseBeforeKeyWait = std::chrono::milliseconds(250);
constexpr const char* kUtf8CodeSet = "UTF-8";

constexpr const char* kNullDevicePath = "/dev/null";
constexpr const char* kControllingTerminalPath = "/dev/tty";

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
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.kind = kindOf(status, fd);
  identity.size = status.st_size;
  return identity;
}

int accessFlags(HostAccess access) {
  switch (access) {
    case HostAccess::ReadOnly: return O_RDONLY;
    case HostAccess::WriteOnly: return O_WRONLY;
    case HostAccess::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

PosixHost::PosixHost(char** environ) {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment_.emplace_back(*entry);
  }
}

HostResult<int> PosixHost::openFile(const std::string& path, HostAccess access, bool createWhenMissing) {
  // Without O_NONBLOCK a FIFO would hold the open until its other end is
  // opened, and some devices until they are ready. Once open, the handle
  // blocks again like any other, so that reads and writes are whole.
  int flags = accessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (createWhenMissing) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno};
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    int error = errno;
    ::close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

HostResult<int> PosixHost::openStandardStream(StandardStream stream) {
  int fd = ::fcntl(stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {-1, errno};
  return {fd, 0};
}

HostResult<std::size_t> PosixHost::read(int handle, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(handle, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, errno};
  return {static_cast<std::size_t>(got), 0};
}

HostResult<std::size_t> PosixHost::write(int handle, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t written = ::write(handle, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return {done, errno};
    if (written == 0) return {done, ENOSPC};
    done += static_cast<std::size_t>(written);
  }
  return {done, 0};
}

int PosixHost::seek(int handle, off_t offset) {
  return ::lseek(handle, offset, SEEK_SET) < 0 ? errno : 0;
}

int PosixHost::truncateToEmpty(int handle) {
  int result;
  do {
    result = ::ftruncate(handle, 0);
  } while (result < 0 && errno == EINTR);
  return result < 0 ? errno : 0;
}

int PosixHost::close(int handle) {
  // The descriptor is released even when close reports a failure.
  return ::close(handle) < 0 && errno != EINTR ? errno : 0;
}

HostResult<FileIdentity> PosixHost::identify(int handle) {
  struct stat status{};
  if (::fstat(handle, &status) < 0) return {{}, errno};
  return {identityOf(status, handle), 0};
}

HostResult<FileIdentity> PosixHost::identifyPath(const std::string& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) < 0) return {{}, errno};
  return {identityOf(status, -1), 0};
}

std::vector<std::string> PosixHost::directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return names;
  while (const dirent* entry = ::readdir(directory)) {
    names.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  return names;
}

std::optional<std::string> PosixHost::currentDirectory() {
  std::string path(PATH_MAX, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  // Some systems answer with a path that is not absolute (such as
  // "(unreachable)/...") for a directory outside the process's root.
  if (!path.starts_with('/')) return std::nullopt;
  return path;
}

void PosixHost::writeConsole(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }

bool PosixHost::isTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

bool PosixHost::consoleTakesUtf8() {
  if (!isTerminal(StandardStream::Output)) return false;
  // Asks for the character set of the locale the environment names, then
  // puts the program's own locale back, so no other code sees it changed.
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(::nl_langinfo(CODESET), kUtf8CodeSet) == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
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
  struct termios saved{};
  bool haveTerminalSettings = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTerminalSettings) {
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);  // TCSAFLUSH discards typed-ahead keys
  }
  char key;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  if (haveTerminalSettings) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

const std::vector<std::string>& PosixHost::environment() { return environment_; }

int PosixHost::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment_) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  // The utility ignores SIGPIPE for its own console; the interpreter gets
  // the default back, as an ignored signal would otherwise pass to it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t restored;
  sigemptyset(&restored);
  sigaddset(&restored, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &restored);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int spawnError = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawnError != 0) return spawnError;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

}  // namespace newsjuggle::dos
