#include "dos/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <string_view>
#include <thread>

#include "dos_string.h"

namespace newsjuggle::dos {
namespace {

// Home the cursor, then erase the whole screen.
constexpr std::string_view kClearScreenSequence = "\x1b[H\x1b[2J";
constexpr auto kPauseBeforeKeyWait = std::chrono::milliseconds(250);
// The variables that name the locale of character handling, strongest first.
constexpr std::array<std::string_view, 3> kCharacterLocaleVariables{"LC_ALL", "LC_CTYPE", "LANG"};
// The spellings of the UTF-8 codeset in a locale name, in upper case.
constexpr std::array<std::string_view, 2> kUtf8CodeSets{"UTF-8", "UTF8"};

FileIdentity identityOf(const struct stat& status) {
  FileIdentity identity;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.isDirectory = S_ISDIR(status.st_mode);
  identity.isCharacterDevice = S_ISCHR(status.st_mode);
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
  std::string upper = upperCased(codeSet);
  for (std::string_view utf8 : kUtf8CodeSets) {
    if (upper == utf8) return true;
  }
  return false;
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
  int flags = accessFlags(access) | O_CLOEXEC | O_NOCTTY;
  if (createWhenMissing) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno};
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
  return {identityOf(status), 0};
}

HostResult<FileIdentity> PosixHost::identifyPath(const std::string& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) < 0) return {{}, errno};
  return {identityOf(status), 0};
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

std::string PosixHost::currentDirectory() {
  std::string path(PATH_MAX, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

int PosixHost::writeRefusal(const std::string& path) {
  return ::access(path.c_str(), W_OK) < 0 ? errno : 0;
}

void PosixHost::writeConsole(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }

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
  int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
