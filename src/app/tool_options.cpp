#include "tool_options.h"

#include <array>
#include <span>

#include "check_findings.h"
#include "check_texts.h"
#include "config_check.h"
#include "newsjuggle_version.h"

namespace newsjuggle {
namespace {

struct ToolOption {
  std::string_view name;
  ToolRequest request;
};

constexpr std::array kOptions{
    ToolOption{"--help", ToolRequest::Help},
    ToolOption{"--version", ToolRequest::Version},
    ToolOption{kCheckOption, ToolRequest::Check},
#ifdef _WIN32
    // As Windows programs answer it.
    ToolOption{"/?", ToolRequest::Help},
#endif
};

// The start directory, as its own argument after -C or joined to
// --directory=.
constexpr std::string_view kDirectoryOption = "-C";
constexpr std::string_view kLongDirectoryOption = "--directory=";

const ToolOption* optionSpelled(std::string_view argument) {
  for (const ToolOption& option : kOptions) {
    if (argument == option.name) return &option;
  }
  return nullptr;
}

bool namesStartDirectory(std::string_view argument) {
  return argument == kDirectoryOption || argument.starts_with(kLongDirectoryOption);
}

// The request of the arguments after the start directories.
ToolRequest requestOf(std::span<const std::string> arguments) {
  if (arguments.empty()) return ToolRequest::Run;
  if (arguments.front() == kCheckOption) return arguments.size() == 2 ? ToolRequest::Check : ToolRequest::CheckUsage;
  for (const std::string& argument : arguments.subspan(1)) {
    if (optionSpelled(argument) != nullptr || namesStartDirectory(argument)) return ToolRequest::OptionAfterName;
  }
  const ToolOption* option = arguments.size() == 1 ? optionSpelled(arguments.front()) : nullptr;
  return option == nullptr ? ToolRequest::Run : option->request;
}

#ifdef _WIN32
constexpr const char* kNoDirectoryNamed =
    "newsjuggle: -C or --directory= names no directory: write the news directory after -C or after the equals "
    "sign, as in newsjuggle -C C:\\BBS\\NEWS NEWS.CFG.\n";
#else
constexpr const char* kNoDirectoryNamed =
    "newsjuggle: -C or --directory= names no directory: write the news directory after -C or after the equals "
    "sign, as in newsjuggle -C /srv/bbs/news NEWS.CFG.\n";
#endif

// Why the directory could not be entered, for the condition that refused
// it: a file in its place is told apart from a missing directory.
std::string refusalLine(host::Host& host, const std::string& directory, host::Condition refusal) {
  switch (refusal) {
    case host::Condition::NoSuchFile:
    case host::Condition::NoSuchDirectory: {
      host::HostResult<host::FileIdentity> found = host.identifyPath(directory);
      if (found.ok() && found.value.kind != host::FileKind::Directory) {
        return withValues("newsjuggle: cannot start in {}: it is a file, not a directory. Give -C the directory "
                          "that holds the configuration and CURRENT.SCN.\n",
                          directory);
      }
      return withValues("newsjuggle: cannot start in {}: there is no such directory. Give -C the news directory, "
                        "the one that holds the configuration and CURRENT.SCN.\n",
                        directory);
    }
    case host::Condition::AccessRefused:
      return withValues("newsjuggle: cannot start in {}: the user this runs as may not enter it. Run as the "
                        "board's user, or let that user search the directory and every directory above it.\n",
                        directory);
    case host::Condition::NameTooLong:
      return withValues("newsjuggle: cannot start in {}: its path is longer than the system takes. Give a shorter "
                        "path to the news directory.\n",
                        directory);
    default:
      return withValues("newsjuggle: cannot start in {}: the system refuses to enter it. Check that the board's "
                        "user can enter the directory, then try again.\n",
                        directory);
  }
}

}  // namespace

ToolCommand toolCommandOf(const std::vector<std::string>& arguments) {
  ToolCommand command;
  std::size_t next = 0;
  while (next < arguments.size() && namesStartDirectory(arguments[next])) {
    const std::string& option = arguments[next];
    bool separate = option == kDirectoryOption;
    if (separate && next + 1 == arguments.size()) return {ToolRequest::DirectoryUsage, {}, 0};
    std::string directory = separate ? arguments[next + 1] : option.substr(kLongDirectoryOption.size());
    if (directory.empty()) return {ToolRequest::DirectoryUsage, {}, 0};
    command.startDirectories.push_back(std::move(directory));
    next += separate ? 2 : 1;
  }
  command.directoryArguments = next;
  command.request = requestOf(std::span(arguments).subspan(next));
  return command;
}

std::string synopsisText() {
  return withValues(
      "Usage: newsjuggle [-C DIR] CONFIG-FILE\n"
      "   or: {}\n"
      "   or: newsjuggle --help | --version\n",
      check_texts::kCheckSynopsis);
}

std::string usageText() {
  return withValues(
      "{}"
      "\n"
      "Moves a bulletin board's news rotation on by one entry: copies that entry's\n"
      "mono and ANSI news files over the two current files and shows both.\n"
      "CONFIG-FILE, the one parameter, names the two current files, the two\n"
      "suffixes and the entries. CURRENT.SCN, which records the entry selected\n"
      "last, is read and written in the current directory: start the program in\n"
      "the news directory, or name it with -C.\n"
      "\n"
      "  -C DIR, --directory=DIR\n"
      "             start in DIR, as if started there, before anything is read;\n"
      "             given before everything else (exit 2 when DIR cannot be\n"
      "             entered)\n"
      "  --check    read CONFIG-FILE, CURRENT.SCN and the news files as runs\n"
      "             would, change nothing, and report what the next run selects\n"
      "             and what is wrong (exit 1 when a run would end in the advice)\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
#ifdef _WIN32
      "The manual: newsjuggle.txt, beside newsjuggle.exe\n",
#else
      "The manual: man newsjuggle\n",
#endif
      synopsisText());
}

std::string optionAfterNameText() {
  return withValues("Options come before the configuration name, as in newsjuggle --check NEWS.CFG; a run takes the "
                    "whole command line as one name.\n{}",
                    synopsisText());
}

std::string versionLine() { return withValues("newsjuggle {}\n", kVersion); }

int answerRequest(ToolRequest request, std::FILE* out) {
  std::string answer = request == ToolRequest::Version           ? versionLine()
                       : request == ToolRequest::OptionAfterName ? optionAfterNameText()
                                                                 : usageText();
  bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
  written = std::fflush(out) == 0 && written;
  if (request == ToolRequest::OptionAfterName) return kCheckUsageError;
  return written ? 0 : kAnswerNotWritten;
}

int enterStartDirectories(host::Host& host, const ToolCommand& command, std::FILE* err) {
  if (command.request == ToolRequest::DirectoryUsage) {
    std::fputs(kNoDirectoryNamed, err);
    return kCheckUsageError;
  }
  for (const std::string& directory : command.startDirectories) {
    host::Condition refusal = host.enterDirectory(directory);
    if (refusal == host::Condition::None) continue;
    std::fputs(refusalLine(host, directory, refusal).c_str(), err);
    return kCheckUsageError;
  }
  return 0;
}

}  // namespace newsjuggle
