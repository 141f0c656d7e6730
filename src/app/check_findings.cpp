#include "check_findings.h"

#include <algorithm>

#include "check_texts.h"
#include "dos_string.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

// The text with each control character, and the byte-order mark that
// shows as nothing, escaped.
std::string escaped(std::string_view text) {
  static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    auto byte = static_cast<unsigned char>(c);
    if (text.substr(at).starts_with(t::kByteOrderMarkBytes)) {
      shown += t::kByteOrderMarkShown;
      at += t::kByteOrderMarkBytes.size() - 1;
    } else if (c == '\n') {
      shown += t::kEscapedLineFeed;
    } else if (c == '\r') {
      shown += t::kEscapedCarriageReturn;
    } else if (c == '\t') {
      shown += t::kEscapedTab;
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += t::kEscapedByte;
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string_view severityText(Severity severity) {
  switch (severity) {
    case Severity::Error: return t::kError;
    case Severity::Warning: return t::kWarning;
    case Severity::Note: return t::kNote;
  }
  return t::kNote;
}

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

}  // namespace

std::string findingLine(const Finding& finding) {
  std::string line = finding.place.file;
  if (finding.place.line) line += std::string(t::kLineSeparator) + std::to_string(*finding.place.line);
  line += t::kPlaceEnd;
  line += severityText(finding.severity);
  line += finding.text;
  line = escaped(line);
  line += t::kFindingEnd;
  return line;
}

std::string withThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

std::string message_filling::filled(std::string_view text, std::initializer_list<std::string_view> values) {
  static constexpr std::string_view kSlot = "{}";
  std::string filled;
  const std::string_view* value = values.begin();
  for (std::size_t at = text.find(kSlot); at != std::string_view::npos && value != values.end();
       at = text.find(kSlot)) {
    filled += text.substr(0, at);
    filled += *value++;
    text.remove_prefix(at + kSlot.size());
  }
  return filled + std::string(text);
}

#if defined(_WIN32)
// cmd.exe reads these outside double quotes; a Windows name holds no quote.
std::string shellWord(std::string_view name) {
  if (!name.empty() && name.find_first_of(" &|<>^()%!;,=\t") == std::string_view::npos) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

bool shellTakesName(std::string_view name) { return name.find('%') == std::string_view::npos; }

namespace {

// Whether echo writes the line as it stands when pasted at cmd.exe's prompt.
// There cmd.exe puts a variable's value in place of %NAME% whatever
// surrounds it, echo takes ON and OFF as its own switch and /? as a call
// for help, a double quote would stop the carets from counting, and blanks
// at either end do not survive a paste.
bool echoWritesAsItStands(std::string_view line) {
  if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
  if (line.find_first_of("%\"") != std::string_view::npos || line.find("/?") != std::string_view::npos) return false;
  if (std::ranges::any_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) return false;
  std::string upper = upperCased(line);
  return upper != "ON" && upper != "OFF";
}

}  // namespace

std::optional<std::string> lineWritingCommand(std::string_view line, std::string_view file) {
  if (!echoWritesAsItStands(line)) return std::nullopt;
  // A caret makes each character cmd.exe reads on its own part of the text.
  // The redirection comes first, so that no digit at the line's end is read
  // as a handle and no blank is added before it.
  std::string echoed;
  for (char c : line) {
    if (std::string_view("^&|<>()").find(c) != std::string_view::npos) echoed += '^';
    echoed += c;
  }
  return "> " + shellWord(file) + " echo " + echoed;
}

std::string lineWritingCure(std::string_view line, std::string_view file, std::string_view effect,
                            const std::optional<std::string>& user) {
  if (std::optional<std::string> command = lineWritingCommand(line, file)) {
    return withValues("`{}` {}", asUser(*command, user), effect);
  }
  return withValues("no command of cmd.exe writes that name as it stands (it would read a %, \", ON, OFF or /? in it, "
                    "or lose its blanks at either end); with a text editor, make the name between these brackets, "
                    "[{}], the one line of {}, ended in CR LF, which {}",
                    line, file, effect);
}

std::string emptyingCommand(std::string_view file) { return "type nul > " + shellWord(file); }

std::string removingCommand(std::string_view file) { return "del " + shellWord(file); }

// A check on Windows asks as the user it runs as.
std::string asUser(std::string_view command, const std::optional<std::string>&) { return std::string(command); }
#else
namespace {

constexpr std::string_view kPlainShellCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/+,:@%=-";

// Between single quotes, where only the quote itself needs leaving them. A
// backquote, which would end the cure in a finding's line, is made by printf.
std::string singleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (c == '`') {
      quoted += "'\"$(printf '\\140')\"'";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Whether the command holds what only a shell reads (a redirection, a list
// of commands) outside its quotes.
bool needsTheShell(std::string_view command) {
  bool quoted = false;
  for (char c : command) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && std::string_view("<>|&;").find(c) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool shellTakesName(std::string_view) { return true; }

std::string shellWord(std::string_view name) {
  if (!name.empty() && name.find_first_not_of(kPlainShellCharacters) == std::string_view::npos) {
    return std::string(name);
  }
  return singleQuoted(name);
}

std::optional<std::string> lineWritingCommand(std::string_view line, std::string_view file) {
  // The line is printf's argument, never its format, so that nothing in it
  // is read as an option or a conversion.
  return "printf '%s\\r\\n' " + shellWord(line) + " > " + shellWord(file);
}

std::string lineWritingCure(std::string_view line, std::string_view file, std::string_view effect,
                            const std::optional<std::string>& user) {
  return withValues("`{}` {}", asUser(*lineWritingCommand(line, file), user), effect);
}

std::string emptyingCommand(std::string_view file) { return ": > " + shellWord(file); }

std::string removingCommand(std::string_view file) { return "rm " + shellWord(file); }

std::string asUser(std::string_view command, const std::optional<std::string>& user) {
  if (!user) return std::string(command);
  std::string runAs = "runuser -u " + shellWord(*user) + " -- ";
  if (needsTheShell(command)) return runAs + "sh -c " + singleQuoted(command);
  // A setting of a variable before the program is env's to make.
  std::size_t blank = command.find(' ');
  if (command.substr(0, blank).find('=') != std::string_view::npos) return runAs + "env " + std::string(command);
  return runAs + std::string(command);
}
#endif

std::string pastedPath(std::string_view hostPath, std::string_view startDirectory) {
  std::string directory(startDirectory);
  if (!directory.empty() && directory.back() != kPathSeparator) directory += kPathSeparator;
  if (!directory.empty() && hostPath.starts_with(directory)) {
    std::string_view rest = hostPath.substr(directory.size());
    // A name that begins with a dash would be read as an option (cmd's
    // commands take theirs after a slash, but attrib reads a word that
    // begins with a dash as attributes to clear).
    if (!rest.empty() && rest.find(kPathSeparator) == std::string_view::npos) {
      bool optionLike = rest.starts_with('-');
      return optionLike ? std::string(".") + kPathSeparator + std::string(rest) : std::string(rest);
    }
  }
  return std::string(hostPath);
}

}  // namespace newsjuggle
