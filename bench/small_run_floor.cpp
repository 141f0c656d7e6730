// The floor of a run: the system calls that newsjuggle makes on one of the
// benchmark's rotation directories once its state file and targets exist,
// in the same order, with the same sizes, and nothing else (no name rules, no
// line rules, no C++ objects). Run in that directory, it shows what a run
// cannot go below on this machine however lean the program around the calls.
//
//   small_run_floor        (in a directory laid out by run_benchmark.sh)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "console_texts.h"
#include "news_copy.h"
#include "posix_host.h"
#include "text_line_file.h"

namespace {

namespace texts = newsjuggle::texts;

constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr auto kStateBuffer = static_cast<std::size_t>(newsjuggle::kDefaultBufferSize);
constexpr auto kCopyBuffer = static_cast<std::size_t>(newsjuggle::kNewsBufferSize);
constexpr std::size_t kPage = 4096;
constexpr std::size_t kPiece = 128 * 1024;
// An append open looks this far back from the end for an end-of-file mark.
constexpr std::size_t kAppendScan = 128;
// The run lists a directory in reads of this many bytes.
constexpr std::size_t kDirectoryRecords = 32 * 1024;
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
  int fd = ::open(path.c_str(), access | kOpenFlags, 0666);
  struct stat status{};
  ::fstat(fd, &status);
  return {fd, static_cast<std::size_t>(status.st_size)};
}

// The looks a night takes at names before it acts: each name as it stands.
void lookAt(std::initializer_list<std::string> paths) {
  struct stat status{};
  for (const std::string& path : paths) ::lstat(path.c_str(), &status);
}

// The state file's line written over the old one, as the run replaces it:
// opened as for appending, which reads the file's last bytes for an
// end-of-file mark; the old bytes read from the start (one more than the
// new ones, to tell whether the file held more); the new ones written there.
void rewriteState(const std::string& path) {
  auto [fd, size] = openAndLook(path, O_RDWR | O_CREAT);
  std::array<char, kAppendScan> tail{};
  (void)!::read(fd, tail.data(), std::min(size, tail.size()));
  ::lseek(fd, 0, SEEK_SET);
  std::array<char, kStateLine.size() + 1> old{};
  std::size_t got = 0;
  ssize_t more;
  while (got < old.size() && (more = ::read(fd, old.data() + got, old.size() - got)) > 0) got += static_cast<std::size_t>(more);
  ::lseek(fd, 0, SEEK_SET);
  (void)!::write(fd, kStateLine.data(), kStateLine.size());
  if (got > kStateLine.size()) (void)!::ftruncate(fd, static_cast<off_t>(kStateLine.size()));
  ::close(fd);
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
  int out = openAndLook(to, O_WRONLY | O_CREAT).first;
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

void show(std::string_view heading, const std::string& directory, const std::string& name, char* piece) {
  sayLine("");
  sayLine("");
  sayLine(std::string(heading) + name);
  int fd = openAndLook(directory + name, O_RDONLY).first;
  // Asked for each file shown: whether the console takes UTF-8.
  (void)::isatty(STDOUT_FILENO);
  ssize_t got;
  while ((got = ::read(fd, piece, kPiece)) > 0) (void)!::write(STDOUT_FILENO, piece, static_cast<std::size_t>(got));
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
  // Asked as the run asks: in room for the usual path, more if it must.
  std::string directory(newsjuggle::host::kUsualPathRoom, '\0');
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) return 1;
    directory.resize(directory.size() * 2);
  }
  directory.resize(std::strlen(directory.c_str()));
  directory += "/";
  const std::string state = directory + "CURRENT.SCN";

  std::array<char, kStateBuffer> bytes{};
  int config = openAndLook(directory + "NEWS.CFG", O_RDONLY).first;
  readWhole(config, bytes.data(), bytes.size());
  ::close(config);

  // A look at the state file, then the lock: an open file description's
  // lock on the whole state file; under it the night's looks at every name
  // it reads or writes.
  lookAt({state});
  int lock = ::open(state.c_str(), O_WRONLY | O_CREAT | kOpenFlags, 0660);
  struct stat locked{};
  ::fstat(lock, &locked);
  sigset_t jobStops, stops, before;
  sigemptyset(&jobStops);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&jobStops, signal);
  sigprocmask(SIG_BLOCK, &jobStops, nullptr);
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ::fcntl(lock, F_OFD_SETLK, &whole);
  // Is the file locked still the one the name leads to?
  struct stat named{};
  ::fstat(lock, &locked);
  ::stat(state.c_str(), &named);
  lookAt({directory + "NEWS.CFG", state, directory + "NEWS.ASC", directory + "NEWS.ANS", directory + "BBSNEWS.ASC",
          directory + "BBSNEWS.ANS"});
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &before);
  auto [scan, stateSize] = openAndLook(state, O_RDWR | O_CREAT);
  (void)!::read(scan, bytes.data(), std::min(stateSize, bytes.size()));
  ::close(scan);
  int current = openAndLook(state, O_RDONLY).first;
  (void)!::read(current, bytes.data(), bytes.size());
  ::close(current);
  rewriteState(state);
  copy(directory + "NEWS.ASC", directory + "BBSNEWS.ASC");
  copy(directory + "NEWS.ANS", directory + "BBSNEWS.ANS");
  sigprocmask(SIG_SETMASK, &before, nullptr);

  struct stat interpreter{};
  ::lstat("/COMMAND.COM", &interpreter);
  int top = ::open("/", O_RDONLY | O_CLOEXEC | O_PATH | O_DIRECTORY);
  struct stat root{};
  ::fstat(top, &root);
  ::close(top);
  int listing = ::open("/", O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_DIRECTORY);
  ::fstat(listing, &root);
  alignas(struct dirent64) std::array<char, kDirectoryRecords> records;
  while (::getdents64(listing, records.data(), records.size()) > 0) {
  }
  ::close(listing);

  // One piece of 128 KiB for both files, unfilled and starting on a page,
  // as the run's TYPE reads.
  auto* piece = static_cast<char*>(::operator new[](kPiece, std::align_val_t{kPage}));
  show(texts::kMonoHeading, directory, "BBSNEWS.ASC", piece);
  show(texts::kAnsiHeading, directory, "BBSNEWS.ANS", piece);
  sayLine(std::string(texts::kBanner.size(), '='));
  ::operator delete[](piece, std::align_val_t{kPage});
  ::close(lock);
  sigprocmask(SIG_UNBLOCK, &jobStops, nullptr);
  return 0;
}
