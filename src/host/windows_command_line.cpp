#include "windows_command_line.h"

namespace newsjuggle::host {
namespace {

// What the interpreter changes in an operand even within double quotes.
constexpr const wchar_t* kRewrittenInQuotes = L"\"%";

}  // namespace

std::wstring quotedArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::optional<std::wstring> interpreterCommandLine(const std::wstring& path, const std::vector<std::wstring>& arguments) {
  std::wstring line = quotedArgument(path);
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) line += L" " + arguments[i];
  if (arguments.empty()) return line;
  const std::wstring& command = arguments.back();
  std::size_t blank = command.find(L' ');
  line += L" " + command.substr(0, blank);
  if (blank == std::wstring::npos) return line;
  std::wstring operand = command.substr(blank + 1);
  if (operand.find_first_of(kRewrittenInQuotes) != std::wstring::npos) return std::nullopt;
  if (!operand.empty()) line += L" \"" + operand + L"\"";
  return line;
}

}  // namespace newsjuggle::host
