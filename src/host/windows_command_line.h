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
std::optional<std::wstring> interpreterCommandLine(const std::wstring& path,
                                                   const std::vector<std::wstring>& arguments);

// Whether cmd.exe reads the batch file's name, in double quotes, as written:
// it holds no % (which cmd.exe expands even there) and no double quote.
bool batchFileIsNamedAsWritten(const std::wstring& batch);

// The command line that starts a batch file as the interpreter, by the rule
// Microsoft documents for starting one: the system's command interpreter
// with /c, then the batch file's name and its arguments as above. /s has
// cmd.exe take the quotes around all of that away and leave the rest as it
// is; /d keeps the AutoRun commands of the registry out. None for a batch
// file or a command that is not named as written.
std::optional<std::wstring> batchCommandLine(const std::wstring& interpreter, const std::wstring& batch,
                                             const std::vector<std::wstring>& arguments);

}  // namespace newsjuggle::host
