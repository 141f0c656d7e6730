#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle {

// What the command line asks of the program.
enum class ToolRequest {
  Run,  // the rotation, with the command tail as its parameter
  Help,
  Version,
  Check,            // --check and one configuration name
  CheckUsage,       // --check without exactly one name after it
  OptionAfterName,  // one of the options after the first argument: no run
};

// The arguments are those after the program's name. Only a command line of
// exactly one option, spelled as in the usage text, or one that begins with
// --check, asks for something other than the rotation; one with an option
// after its first argument ("NEWS.CFG --check") is refused, as a run would
// take the whole line for one name. Every other command line, "--help" with
// a name after it included, is a run whose tail keeps the DOS handling.
ToolRequest toolRequestOf(const std::vector<std::string>& arguments);

// The ways the program can be called, one line each, as the usage text and
// a refused command line begin.
std::string synopsisText();
// The usage text that --help prints.
std::string usageText();
// The answer to an option after a name: that options come first, then the
// synopsis.
std::string optionAfterNameText();
// "newsjuggle <version>", as --version prints it.
std::string versionLine();

// The exit status of an answer that did not wholly reach standard output.
inline constexpr int kAnswerNotWritten = 1;

// Writes the answer to --help or --version (the usage text, the version
// line) or to an option after a name (optionAfterNameText) and returns the exit
// status: for --help and --version 0 once the whole answer reached the
// stream, kAnswerNotWritten when it did not; for an option after a name
// always 2, the status of a usage error.
int answerRequest(ToolRequest request, std::FILE* out);

}  // namespace newsjuggle
