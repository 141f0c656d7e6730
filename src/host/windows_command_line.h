#pragma once

#include <optional>
#include <string>
#include <vector>

namespace newsjuggle::host {

// One argument quoted by the rules Windows programs split their command
// line by: in double quotes, with the backslashes before a quote doubled.
std::wstring quotedArgument(const std::wstring& argument);

// The interpreter's command line: its path, then the switch, then the
// command's verb and its operand. The operand is put in double quotes, so
// characters the interpreter gives a meaning (& | < > ^ ( )) stay part of
// the name and never start another command. A double quote in the operand
// could end that protection; no file name holds one, so such a command is
// not started (none). Nor is one whose operand holds a percent sign: cmd.exe
// puts a variable's value in place of %NAME% even within double quotes, and
// would show another file than the one named.
std::optional<std::wstring> interpreterCommandLine(const std::wstring& path, const std::vector<std::wstring>& arguments);

}  // namespace newsjuggle::host
