// The floor of a run: the system calls that newsjuggle makes on one of the
// benchmark's rotation directories once its state file and targets exist,
// in the same order, with the same sizes, and nothing else (no name rules, no
// line rules, no C++ objects). Run in that directory, it shows what a run
// cannot go below on this machine however lean the program around the calls.
//
//   small_run_floor        (in a directory laid out by run_benchmark.sh)
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console_texts.h"
#include "news_copy.h"
#include "text_line_file.h"

namespace {

namespace texts = newsjuggle::texts;

constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr auto kStateBuffer = static_cast<std::size_t>(newsjuggle::kDefaultBufferSize);
constexpr auto kCopyBuffer = static_cast<std::size_t>(newsjuggle::kNewsBufferSize);
constexpr std::size_t kPage = 4096;
constexpr std::size_t kPiece = 128 * 1024;
// The rotation's one entry, as a run records it.
constexpr std::string_view kStateLine = "NEWS\r\n";

std::array<char, kCopyBuffer> source;
std::array<char, kCopyBuffer> target;

void say(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }

// A console line, written as the run writes it: text and ending at once.
void sayLine(std::string_view text) { say(std::string(text) + "\r\n"); }

// Opens and asks what was opened, as the run's every open does; gives the
// descriptor and the size.
std::pair<int, std::size_t> openAndLook(const std::string& path, int access) {
  int fd = ::open(path.c_str(), access | kOpenFlags);
  struct stat status{};
  ::fstat(fd, &status);
  return {fd, static_cast<std::size_t>(status.st_size)};
}

void readWhole(int fd, char* buffer, std::size_t size) {
  while (::read(fd, buffer, size) > 0) {
  }
}

// A block goes out once the next one is read, as the run's target buffer
// fills only while the next source block is copied; the target is cut at
// the first send.
void copy(const std::string& from, const std::string& to) {
  int in = openAndLook(from, O_RDONLY).first;
  int out = openAndLook(to, O_WRONLY).first;
  ssize_t got = ::read(in, source.data(), source.size());
  bool cut = false;
  for (;;) {
    std::size_t pending = got > 0 ? static_cast<std::size_t>(got) : 0;
    std::memcpy(target.data(), source.data(), pending);
    if (pending > 0) got = ::read(in, source.data(), source.size());
    if (pending == 0 || got <= 0) ::close(in);
    if (!cut) (void)!::ftruncate(out, 0);
    cut = true;
    if (pending > 0) (void)!::write(out, target.data(), pending);
    if (pending == 0 || got <= 0) break;
  }
  ::close(out);
}

void show(std::string_view heading, const std::string& directory, const std::string& name) {
  sayLine("");
  sayLine("");
  sayLine(std::string(heading) + name);
  int fd = openAndLook(directory + name, O_RDONLY).first;
  // Pieces of 128 KiB, unfilled, as the run's TYPE reads.
  auto chunk = std::make_unique_for_overwrite<char[]>(kPiece);
  ssize_t got;
  while ((got = ::read(fd, chunk.get(), kPiece)) > 0) (void)!::write(STDOUT_FILENO, chunk.get(), static_cast<std::size_t>(got));
  ::close(fd);
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (::isatty(STDOUT_FILENO) == 0) {
    int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) ::close(terminal);
  }
  for (std::string_view line : {texts::kAppealFirstLine, texts::kAppealSecondLine, texts::kBanner}) sayLine(line);
  int lock = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::flock(lock, LOCK_EX | LOCK_NB);
  std::array<char, PATH_MAX> here{};
  if (::getcwd(here.data(), here.size()) == nullptr) return 1;
  std::string directory = std::string(here.data()) + "/";

  std::array<char, kStateBuffer> state{};
  int config = openAndLook(directory + "NEWS.CFG", O_RDONLY).first;
  readWhole(config, state.data(), state.size());
  ::close(config);

  sigset_t stops, before;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &before);
  auto [scan, stateSize] = openAndLook(directory + "CURRENT.SCN", O_RDWR);
  (void)!::read(scan, state.data(), std::min(stateSize, state.size()));
  ::close(scan);
  int current = openAndLook(directory + "CURRENT.SCN", O_RDONLY).first;
  (void)!::read(current, state.data(), state.size());
  ::close(current);
  int rewrite = openAndLook(directory + "CURRENT.SCN", O_WRONLY).first;
  (void)!::ftruncate(rewrite, 0);
  (void)!::write(rewrite, kStateLine.data(), kStateLine.size());
  ::close(rewrite);
  copy(directory + "NEWS.ASC", directory + "BBSNEWS.ASC");
  copy(directory + "NEWS.ANS", directory + "BBSNEWS.ANS");
  sigprocmask(SIG_SETMASK, &before, nullptr);

  struct stat interpreter{};
  ::stat("/COMMAND.COM", &interpreter);
  int root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  alignas(struct dirent64) std::array<char, kPage> records;
  while (::getdents64(root, records.data(), records.size()) > 0) {
  }
  ::close(root);

  show(texts::kMonoHeading, directory, "BBSNEWS.ASC");
  show(texts::kAnsiHeading, directory, "BBSNEWS.ANS");
  sayLine(std::string(texts::kBanner.size(), '='));
  ::close(lock);
  return 0;
}
