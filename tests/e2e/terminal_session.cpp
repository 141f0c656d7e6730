#include "e2e/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "support/binary_run.h"

namespace newsjuggle::testing {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr int kCannotStart = 127;

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool replaceStream(const char* path, int flags, int stream) {
  int fd = ::open(path, flags, 0644);
  return fd >= 0 && ::dup2(fd, stream) >= 0 && ::close(fd) == 0;
}

}  // namespace

TerminalSession::TerminalSession(const std::filesystem::path& program, const TerminalSessionOptions& options) {
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  termios settings{};
  ::tcgetattr(slave, &settings);
  settings.c_oflag &= static_cast<tcflag_t>(~OPOST);
  ::tcsetattr(slave, TCSANOW, &settings);
  startInputModes_ = settings.c_iflag;
  startLocalModes_ = settings.c_lflag;

  // Everything the child needs is made before the fork.
  std::vector<std::string> argv = commandLine(program, options.arguments);
  std::vector<std::string> envp = options.environment;
  std::vector<char*> argvPointers = pointersTo(argv);
  std::vector<char*> envpPointers = pointersTo(envp);
  std::string directory = options.workingDirectory.string();
  std::string outputFile = options.outputFile.string();

  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    ::close(master_);
    // A program a quit ends leaves no core file behind.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    bool ready = ::login_tty(slave) == 0 && ::chdir(directory.c_str()) == 0 &&
                 (!options.inputFromNull || replaceStream("/dev/null", O_RDONLY, STDIN_FILENO)) &&
                 (outputFile.empty() || replaceStream(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO));
    if (ready) ::execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    ::_exit(kCannotStart);
  }
  ::close(slave);
}

TerminalSession::~TerminalSession() {
  if (!exitStatus_ && child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

TerminalSession::Collected TerminalSession::collect(std::chrono::milliseconds wait) {
  pollfd waiting{master_, POLLIN, 0};
  if (::poll(&waiting, 1, static_cast<int>(wait.count())) <= 0) return Collected::Nothing;
  char buffer[4096];
  ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return Collected::Nothing;
  if (got <= 0) return Collected::Closed;  // EIO: the program's side of the terminal is closed
  shown_.append(buffer, static_cast<std::size_t>(got));
  return Collected::Bytes;
}

bool TerminalSession::readUntil(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (shown_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || collect(kPollStep) == Collected::Closed) return false;
  }
  return true;
}

bool TerminalSession::waitForSingleKeyMode(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    termios settings{};
    if (::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ICANON) == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline || hasEnded()) return false;
    collect(kPollStep);
  }
}

bool TerminalSession::echoIsOn() const {
  termios settings{};
  return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

bool TerminalSession::settingsAreAsAtStart() const {
  termios settings{};
  return ::tcgetattr(master_, &settings) == 0 && settings.c_iflag == startInputModes_ &&
         settings.c_lflag == startLocalModes_;
}

void TerminalSession::sendSignal(int signal) const { ::kill(child_, signal); }

void TerminalSession::type(std::string_view keys) {
  if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("cannot type on the terminal");
  }
}

bool TerminalSession::hasEnded() {
  if (exitStatus_) return true;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return false;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (WIFSIGNALED(status)) exitSignal_ = WTERMSIG(status);
  return true;
}

std::optional<int> TerminalSession::finish(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    Collected collected = collect(kPollStep);
    if (collected != Collected::Bytes && hasEnded()) {
      while (collect(std::chrono::milliseconds(0)) == Collected::Bytes) {
      }
      return exitStatus_;
    }
    if (collected == Collected::Closed) std::this_thread::sleep_for(kPollStep);
  }
  return std::nullopt;
}

}  // namespace newsjuggle::testing
