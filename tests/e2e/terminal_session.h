#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::testing {

struct TerminalSessionOptions {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::filesystem::path workingDirectory;
  // Standard input from /dev/null instead of the terminal.
  bool inputFromNull = false;
  // Standard output to this file instead of the terminal; none when empty.
  std::filesystem::path outputFile;
};

// A program run on a pseudo-terminal of its own, which is its controlling
// terminal. The terminal passes output bytes through untranslated and starts
// in the usual line mode with echo on.
class TerminalSession {
 public:
  TerminalSession(const std::filesystem::path& program, const TerminalSessionOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Collects what the terminal shows until it holds the text; false when the
  // time runs out first.
  bool readUntil(std::string_view text, std::chrono::milliseconds timeout);
  // Waits until the program has turned line mode off, as it does to read a
  // single key; false when it ends or the time runs out first.
  bool waitForSingleKeyMode(std::chrono::milliseconds timeout);
  bool echoIsOn() const;
  // True when the terminal's modes are those it started with.
  bool settingsAreAsAtStart() const;
  void type(std::string_view keys);
  void sendSignal(int signal) const;
  // The signal that ended the program; 0 when it exited or runs on.
  int exitSignal() const { return exitSignal_; }
  bool hasEnded();
  // Collects the rest of the output and waits for the program to end: its
  // exit status, or none when it has not ended in time (it is killed).
  std::optional<int> finish(std::chrono::milliseconds timeout);

  const std::string& shown() const { return shown_; }

 private:
  enum class Collected { Bytes, Nothing, Closed };
  // Reads what arrives within the wait.
  Collected collect(std::chrono::milliseconds wait);

  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> exitStatus_;
  int exitSignal_ = 0;
  unsigned startInputModes_ = 0;
  unsigned startLocalModes_ = 0;
  std::string shown_;
};

}  // namespace newsjuggle::testing
