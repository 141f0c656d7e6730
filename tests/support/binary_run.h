#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace newsjuggle::testing {

// The path of the newsjuggle program under test.
std::filesystem::path newsjuggleBinary();

// A user that file permissions bind, as they bind a board's own user.
struct BoardUser {
  uid_t uid;
  gid_t gid;
};

// Where the tests run as root, whom permission bits do not bind, an
// ordinary user (nobody) to run as; none otherwise, as the tests' own user
// is bound already.
std::optional<BoardUser> userBoundByPermissions();

// Why the program under test cannot be started as that user (a folder on
// the way to the build tree that the user may not search, as a checkout
// below a private temporary folder has); none when it can.
std::optional<std::string> whyUserCannotStartTheProgram(const BoardUser& user);

// In a child process only: becomes the user, group first. False when the
// system refuses.
bool becomeUser(const BoardUser& user);

// Makes the directory the user's own (the tests' own user's when none is
// given), one that the user may search and write, and list only when
// listable: of mode 0755 or 0311.
void makeBoardDirectory(const std::filesystem::path& directory, const std::optional<BoardUser>& user, bool listable);

// True when the tests and the program under test are built for another
// processor and run here under an emulator.
bool runsUnderEmulation();

// The command line that starts the program with these arguments: the
// newsjuggle program of a cross build behind the emulator that runs it here,
// any other program (the host's own) directly.
std::vector<std::string> commandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments);

struct BinaryRun {
  std::string output;  // standard output and standard error, as written
  int exitStatus = -1;  // -1 when it did not exit normally
  int exitSignal = 0;  // the signal that ended it; 0 when it exited
  bool timedOut = false;
};

struct BinaryRunOptions {
  std::vector<std::string> arguments;
  // The whole environment of the program.
  std::vector<std::string> environment;
  std::filesystem::path workingDirectory;
  // From the start to the end of the run.
  std::chrono::milliseconds timeout{10000};
};

// How a program is started besides its options, for the few tests that
// need more.
struct BinaryStart {
  // The user the program runs as, with that user's group (the test must be
  // root to give one); none for the test's own.
  std::optional<BoardUser> user;
  // The working directory is removed once the program stands in it, so that
  // it starts in a deleted directory.
  bool removeWorkingDirectory = false;
  // Standard output to this file instead of the pipe; none when empty.
  std::filesystem::path outputFile;
  // A limit on the size of the files it writes (RLIMIT_FSIZE), in bytes.
  std::optional<std::uintmax_t> fileSizeLimit;
  // A shared object loaded ahead of the system's libraries, whose calls
  // stand in for the system's own; none when empty.
  std::filesystem::path preload;
};

// A program started in a session of its own (so it has no controlling
// terminal), in a working directory of any length, with standard input from
// /dev/null, standard output and error captured through a pipe, the stop
// signals at their defaults and no core dumps, and what the start adds.
class StartedBinary {
 public:
  StartedBinary(const std::filesystem::path& program, const BinaryRunOptions& options,
                const BinaryStart& start = {});
  // Kills a program not yet finished.
  ~StartedBinary();
  StartedBinary(const StartedBinary&) = delete;
  StartedBinary& operator=(const StartedBinary&) = delete;

  pid_t pid() const { return child_; }
  void sendSignal(int signal) const;
  // Collects the output until the program ends and waits for it; kills it
  // when it outlives the timeout.
  BinaryRun finish();

 private:
  pid_t child_ = -1;
  int output_ = -1;
  std::chrono::steady_clock::time_point deadline_;
  bool finished_ = false;
};

// Starts the program and waits for it to finish.
BinaryRun runBinary(const std::filesystem::path& program, const BinaryRunOptions& options,
                    const BinaryStart& start = {});

}  // namespace newsjuggle::testing
