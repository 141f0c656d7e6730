#include "support/binary_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace newsjuggle::testing {

std::filesystem::path newsjuggleBinary() { return NEWSJUGGLE_BINARY; }

namespace {

// The emulator and the target's loader, with their arguments; none natively.
const std::vector<std::string>& launcher() {
#ifdef NEWSJUGGLE_LAUNCHER
  static const std::vector<std::string> command{NEWSJUGGLE_LAUNCHER};
#else
  static const std::vector<std::string> command;
#endif
  return command;
}

}  // namespace

bool runsUnderEmulation() { return !launcher().empty(); }

std::vector<std::string> commandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> line;
  if (program == newsjuggleBinary()) line = launcher();
  line.push_back(program.string());
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

namespace {

constexpr int kCannotStart = 127;
// The number that the user nobody has where no user database names it.
constexpr uid_t kNobody = 65534;

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The directories to change into one after another, from the root down, so
// that a path longer than the system takes in one call is still reached.
std::vector<std::string> stepsTo(const std::filesystem::path& directory) {
  std::vector<std::string> steps;
  if (directory.is_absolute()) steps.push_back("/");
  for (const std::filesystem::path& part : directory.relative_path()) {
    if (!part.empty()) steps.push_back(part.string());
  }
  return steps;
}

// The working directory as seen from its parent, for removing it.
std::string fromParent(const std::vector<std::string>& steps) { return steps.empty() ? "" : "../" + steps.back(); }

bool changeDirectory(const std::vector<std::string>& steps, const std::string& removed) {
  for (const std::string& step : steps) {
    if (::chdir(step.c_str()) != 0) return false;
  }
  return removed.empty() || ::rmdir(removed.c_str()) == 0;
}

// In the child between fork and exec: only async-signal-safe calls.
bool prepareChild(int outputEnd, int errorEnd, const std::vector<std::string>& steps, const std::string& removed,
                  const BinaryStart& start) {
  const std::optional<std::uintmax_t>& fileSizeLimit = start.fileSizeLimit;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (fileSizeLimit) {
    rlimit size{static_cast<rlim_t>(*fileSizeLimit), static_cast<rlim_t>(*fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return false;
  }
  int input = ::open("/dev/null", O_RDONLY);
  if (::setsid() < 0 || input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outputEnd, STDOUT_FILENO) < 0 ||
      ::dup2(errorEnd, STDERR_FILENO) < 0 || !changeDirectory(steps, removed)) {
    return false;
  }
  // The user is taken on last, once the root may still enter and remove the
  // working directory.
  return !start.user || becomeUser(*start.user);
}

// Under emulation the target's loader, which the command line starts,
// preloads the object, so the emulator itself is not handed it.
void preloadInto(std::vector<std::string>& argv, std::vector<std::string>& envp, const std::filesystem::path& object) {
  if (runsUnderEmulation()) {
    argv.insert(argv.begin() + static_cast<std::ptrdiff_t>(launcher().size()), {"--preload", object.string()});
  } else {
    envp.push_back("LD_PRELOAD=" + object.string());
  }
  // A sanitizer's runtime, which wants to come first, lets the object go ahead.
  envp.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
}

}  // namespace

std::optional<BoardUser> userBoundByPermissions() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return BoardUser{kNobody, kNobody};
  return BoardUser{nobody->pw_uid, nobody->pw_gid};
}

bool becomeUser(const BoardUser& user) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

std::optional<std::string> whyUserCannotStartTheProgram(const BoardUser& user) {
  std::string program = newsjuggleBinary().string();
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) ::_exit(becomeUser(user) && ::access(program.c_str(), X_OK) == 0 ? 0 : 1);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return "user " + std::to_string(user.uid) + " cannot start " + program +
         ": a folder on the way may not be searched by others";
}

void makeBoardDirectory(const std::filesystem::path& directory, const std::optional<BoardUser>& user, bool listable) {
  using std::filesystem::perms;
  if (user && ::chown(directory.c_str(), user->uid, user->gid) != 0) throw std::runtime_error("chown");
  perms searched = perms::owner_exec | perms::group_exec | perms::others_exec;
  perms listed = perms::owner_read | perms::group_read | perms::others_read;
  std::filesystem::permissions(directory, perms::owner_write | searched | (listable ? listed : perms::none));
}

StartedBinary::StartedBinary(const std::filesystem::path& program, const BinaryRunOptions& options,
                             const BinaryStart& start)
    : deadline_(std::chrono::steady_clock::now() + options.timeout) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  // Everything the child needs is made before the fork.
  std::vector<std::string> argv = commandLine(program, options.arguments);
  std::vector<std::string> envp = options.environment;
  if (!start.preload.empty()) preloadInto(argv, envp, start.preload);
  std::vector<char*> argvPointers = pointersTo(argv);
  std::vector<char*> envpPointers = pointersTo(envp);
  std::vector<std::string> steps = stepsTo(options.workingDirectory);
  std::string removed = start.removeWorkingDirectory ? fromParent(steps) : "";
  int outputEnd = pipeEnds[1];
  if (!start.outputFile.empty()) {
    outputEnd = ::open(start.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (outputEnd < 0) throw std::runtime_error("cannot open " + start.outputFile.string());
  }

  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    if (prepareChild(outputEnd, pipeEnds[1], steps, removed, start)) {
      ::execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    }
    ::_exit(kCannotStart);
  }
  ::close(pipeEnds[1]);
  if (outputEnd != pipeEnds[1]) ::close(outputEnd);
  output_ = pipeEnds[0];
}

StartedBinary::~StartedBinary() {
  if (!finished_) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  ::close(output_);
}

void StartedBinary::sendSignal(int signal) const { ::kill(child_, signal); }

BinaryRun StartedBinary::finish() {
  BinaryRun run;
  char buffer[65536];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      ::kill(child_, SIGKILL);
      break;
    }
    pollfd waiting{output_, POLLIN, 0};
    int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  finished_ = true;
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.exitSignal = WTERMSIG(status);
  return run;
}

BinaryRun runBinary(const std::filesystem::path& program, const BinaryRunOptions& options, const BinaryStart& start) {
  return StartedBinary(program, options, start).finish();
}

}  // namespace newsjuggle::testing
