#pragma once

#include <cstddef>
#include <string_view>

#include "host/host.h"

namespace newsjuggle {

// The longest command text the interpreter accepts.
inline constexpr std::size_t kMaxCommandLength = 124;

// Runs a command through the command interpreter and returns when it has
// finished; the interpreter's own result is not looked at. The interpreter is
// the program COMSPEC names, else \COMMAND.COM on the current drive, else the
// built-in stand-in (which knows only TYPE). Raises RunError
// IllegalFunctionCall for a command that is too long or an interpreter that
// cannot be started, OutOfMemory when memory is lacking to start it.
void runCommand(host::Host& host, std::string_view command);

}  // namespace newsjuggle
