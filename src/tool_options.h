#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace newsjuggle {

// What the command line asks of the program.
enum class ToolRequest {
  Run,  // the rotation, with the command tail as its parameter
  Help,
  Version,
  Check,       // --check and one configuration name
  CheckUsage,  // --check without exactly one name after it
};

// Only a command line of exactly one option, spelled as in the usage text,
// or one that begins with --check, asks for something other than the
// rotation; every other command line, "--help" with anything after it
// included, is a run whose tail keeps the DOS handling.
ToolRequest toolRequestOf(int argc, const char* const* argv);

// The usage text that --help prints.
std::string usageText();
// "newsjuggle <version>", as --version prints it.
std::string versionLine();

// The exit status of an answer that did not wholly reach standard output.
inline constexpr int kAnswerNotWritten = 1;

// Writes the answer to --help or --version and returns the exit status: 0 once the whole answer reached the stream,
// kAnswerNotWritten when it did not.
int answerRequest(ToolRequest request, std::FILE* out);

}  // namespace newsjuggle
