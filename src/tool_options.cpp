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
    "The manual: man newsjuggle\n";

constexpr std::string_view kProgramName = "newsjuggle";

}  // namespace

ToolRequest toolRequestOf(int argc, const char* const* argv) {
  if (argc >= 2 && argv[1] == kCheckOption) return argc == 3 ? ToolRequest::Check : ToolRequest::CheckUsage;
  if (argc != 2) return ToolRequest::Run;
  for (const ToolOption& option : kOptions) {
    if (argv[1] == option.name) return option.request;
  }
  return ToolRequest::Run;
}

std::string usageText() {
  std::string text(kRunSynopsis);
  text += kOtherSynopsis;
  text += check_texts::kCheckSynopsis;
  text += '\n';
  text += kOtherSynopsis;
  text += kHelpSynopsis;
  text += kDescription;
  return text;
}

std::string versionLine() {
  std::string line(kProgramName);
  line += ' ';
  line += kVersion;
  line += '\n';
  return line;
}

int answerRequest(ToolRequest request, std::FILE* out) {
  std::string answer = request == ToolRequest::Version ? versionLine() : usageText();
  bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
  return std::fflush(out) == 0 && written ? 0 : kAnswerNotWritten;
}

}  // namespace newsjuggle
