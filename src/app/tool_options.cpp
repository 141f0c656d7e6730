#include "tool_options.h"

#include <array>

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

constexpr std::string_view kRunSynopsis = "Usage: newsjuggle CONFIG-FILE\n";
constexpr std::string_view kOtherSynopsis = "   or: ";
constexpr std::string_view kHelpSynopsis = "newsjuggle --help | --version\n";
constexpr std::string_view kDescription =
    "\n"
    "Moves a bulletin board's news rotation on by one entry: copies that entry's\n"
    "mono and ANSI news files over the two current files and shows both.\n"
    "CONFIG-FILE, the one parameter, names the two current files, the two\n"
    "suffixes and the entries. CURRENT.SCN, which records the entry selected\n"
    "last, is read and written in the current directory: start the program in\n"
    "the news directory.\n"
    "\n"
    "  --check    read CONFIG-FILE, CURRENT.SCN and the news files as runs\n"
    "             would, change nothing, and report what the next run selects\n"
    "             and what is wrong (exit 1 when a run would end in the advice)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
#ifdef _WIN32
    "The manual: newsjuggle.txt, beside newsjuggle.exe\n";
#else
    "The manual: man newsjuggle\n";
#endif
// Put before the synopsis when an option follows the name.
constexpr std::string_view kOptionsComeFirst =
    "Options come before the configuration name, as in newsjuggle --check NEWS.CFG; a run takes the whole command "
    "line as one name.\n";

constexpr std::string_view kProgramName = "newsjuggle";

const ToolOption* optionSpelled(std::string_view argument) {
  for (const ToolOption& option : kOptions) {
    if (argument == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

ToolRequest toolRequestOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ToolRequest::Run;
  if (arguments.front() == kCheckOption) return arguments.size() == 2 ? ToolRequest::Check : ToolRequest::CheckUsage;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (optionSpelled(arguments[i]) != nullptr) return ToolRequest::OptionAfterName;
  }
  const ToolOption* option = arguments.size() == 1 ? optionSpelled(arguments.front()) : nullptr;
  return option == nullptr ? ToolRequest::Run : option->request;
}

std::string synopsisText() {
  std::string text(kRunSynopsis);
  text += kOtherSynopsis;
  text += check_texts::kCheckSynopsis;
  text += '\n';
  text += kOtherSynopsis;
  text += kHelpSynopsis;
  return text;
}

std::string usageText() { return synopsisText() + std::string(kDescription); }

std::string optionAfterNameText() { return std::string(kOptionsComeFirst) + synopsisText(); }

std::string versionLine() {
  std::string line(kProgramName);
  line += ' ';
  line += kVersion;
  line += '\n';
  return line;
}

int answerRequest(ToolRequest request, std::FILE* out) {
  std::string answer = request == ToolRequest::Version           ? versionLine()
                       : request == ToolRequest::OptionAfterName ? optionAfterNameText()
                                                                 : usageText();
  bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
  written = std::fflush(out) == 0 && written;
  if (request == ToolRequest::OptionAfterName) return kCheckUsageError;
  return written ? 0 : kAnswerNotWritten;
}

}  // namespace newsjuggle
