#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host.h"
#include "night_plan.h"

namespace newsjuggle {

// The longest command text the interpreter accepts.
inline constexpr std::size_t kMaxCommandLength = 124;

// The command that shows a file: TYPE, a blank, the name.
std::string typeCommandFor(std::string_view name);

// True when the interpreter takes the command that shows the file: it is no
// longer than kMaxCommandLength.
bool typeCommandFits(std::string_view name);

// The command interpreter the plan chose: the program COMSPEC names, else
// \COMMAND.COM on the current drive, else the built-in stand-in (which knows
// only TYPE).
class CommandInterpreter {
 public:
  // program is none for the built-in stand-in.
  CommandInterpreter(host::Host& host, std::optional<std::string> program)
      : host_(host), program_(std::move(program)) {}

  // Runs a command and returns when it has finished; the interpreter's own
  // result is not looked at. Raises RunError IllegalFunctionCall for a
  // command that is too long or an interpreter that cannot be started,
  // OutOfMemory when memory is lacking to start it.
  void run(std::string_view command);

  // Runs the TYPE command that shows the file, as run does. A file that, as
  // it was looked at, is a device other than NUL, the terminal or a FIFO,
  // whose read may wait without end, is handed to no program: it is told
  // File not found, as the stand-in tells it.
  void type(const Sighting& target);

 private:
  struct FreePiece {
    void operator()(char* bytes) const noexcept;
  };
  // The built-in TYPE's piece to read through, made at its first use.
  char* typePiece();

  host::Host& host_;
  // None: the built-in stand-in.
  std::optional<std::string> program_;
  // Kept from one file to the next: the second file shown reads into
  // memory the first one already brought in.
  std::unique_ptr<char[], FreePiece> piece_;
};

}  // namespace newsjuggle
