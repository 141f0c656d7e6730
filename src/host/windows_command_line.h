#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::host {

// One argument quoted by the rules Windows programs split their command
// line by: in double quotes, with the backslashes before a quote doubled.
std::wstring quotedArgument(const std::wstring& argument);

// The command tail from the end of its first `count` arguments on, exactly as
// typed: the arguments end where Windows programs split them, the rest keeps
// its blanks and quotes; empty when the tail holds no more arguments.
std::wstring tailAfterArguments(std::wstring_view tail, std::size_t count);

// Whether the command's operand (what follows its verb and a blank) reaches
// the interpreter as written. It is put in double quotes, so characters the
// interpreter gives a meaning (& | < > ^ ( )) stay part of the name and
// never start another command. A double quote in the operand could end that
// protection; no file name holds one. Nor may it hold a percent sign: cmd.exe
// puts a variable's value in place of %NAME% even within double quotes, and
// would show another file than the one named.
bool commandIsHandedOver(const std::wstring& command);

// The interpreter's command line: its path, then the switch, then the
// command's verb and its operand in double quotes; none for a command that
// is not handed over as written.
std::optional<std::wstring> interpreterCommandLine(const std::wstring& path, const std::vector<std::wstring>& arguments);

}  // namespace newsjuggle::host
