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

std::wstring tailAfterArguments(std::wstring_view tail, std::size_t count) {
  constexpr std::wstring_view kBlanks = L" \t";
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count; ++taken) {
    at = tail.find_first_not_of(kBlanks, at);
    if (at == std::wstring_view::npos) return {};
    // A quote not escaped by an odd number of backslashes opens or closes a
    // quoted stretch, where blanks belong to the argument; of quotes that
    // follow one another, each third is a quote character and leaves the
    // stretch closed.
    std::size_t backslashes = 0;
    int quotes = 0;
    while (at < tail.size() && (quotes != 0 || kBlanks.find(tail[at]) == std::wstring_view::npos)) {
      wchar_t c = tail[at++];
      if (c != L'"') {
        backslashes = c == L'\\' ? backslashes + 1 : 0;
        continue;
      }
      if (backslashes % 2 == 0) ++quotes;
      backslashes = 0;
      for (; at < tail.size() && tail[at] == L'"'; ++at) {
        if (++quotes == 3) quotes = 0;
      }
      if (quotes == 2) quotes = 0;
    }
  }
  return std::wstring(tail.substr(at));
}

bool commandIsHandedOver(const std::wstring& command) {
  std::size_t blank = command.find(L' ');
  return blank == std::wstring::npos || command.find_first_of(kRewrittenInQuotes, blank + 1) == std::wstring::npos;
}

namespace {

// The arguments as they follow the program's name: the switches, then the
// command's verb and its operand in double quotes; none for a command that
// is not handed over as written.
std::optional<std::wstring> argumentsPart(const std::vector<std::wstring>& arguments) {
  std::wstring part;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) part += L" " + arguments[i];
  if (arguments.empty()) return part;
  const std::wstring& command = arguments.back();
  if (!commandIsHandedOver(command)) return std::nullopt;
  std::size_t blank = command.find(L' ');
  part += L" " + command.substr(0, blank);
  if (blank == std::wstring::npos) return part;
  std::wstring operand = command.substr(blank + 1);
  if (!operand.empty()) part += L" \"" + operand + L"\"";
  return part;
}

}  // namespace

std::optional<std::wstring> interpreterCommandLine(const std::wstring& path,
                                                   const std::vector<std::wstring>& arguments) {
  std::optional<std::wstring> part = argumentsPart(arguments);
  if (!part) return std::nullopt;
  return quotedArgument(path) + *part;
}

bool batchFileIsNamedAsWritten(const std::wstring& batch) {
  return batch.find_first_of(kRewrittenInQuotes) == std::wstring::npos;
}

std::optional<std::wstring> batchCommandLine(const std::wstring& interpreter, const std::wstring& batch,
                                             const std::vector<std::wstring>& arguments) {
  std::optional<std::wstring> part = argumentsPart(arguments);
  if (!part || !batchFileIsNamedAsWritten(batch)) return std::nullopt;
  return quotedArgument(interpreter) + L" /d /s /c \"\"" + batch + L"\"" + *part + L"\"";
}

}  // namespace newsjuggle::host
