#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "answer_status.h"
#include "host.h"

namespace newsjuggle {

// What the command line asks of the program.
enum class ToolRequest {
  Run,  // the rotation, with the command tail as its parameter
  Help,
  Version,
  Check,            // --check and one configuration name
  CheckUsage,       // --check without exactly one name after it
  OptionAfterName,  // one of the options after the first argument: no run
  DirectoryUsage,   // -C or --directory= without the directory
};

// What the command line asks of the program, and where the program starts.
struct ToolCommand {
  ToolRequest request = ToolRequest::Run;
  // What -C DIR and --directory=DIR name, in order: each is entered from the
  // one before, so the program starts in the last.
  std::vector<std::string> startDirectories;
  // How many arguments those options take, from the first on; the request
  // is made of the arguments after them.
  std::size_t directoryArguments = 0;
};

// The arguments are those after the program's name. The start directories
// come first. Of the arguments after them, only exactly one option, spelled
// as in the usage text, or a line that begins with --check, asks for
// something other than the rotation; one with an option after its first
// argument ("NEWS.CFG --check", "NEWS.CFG -C DIR") is refused, as a run
// would take the whole line for one name. Every other command line, "--help"
// with a name after it included, is a run whose tail keeps the DOS handling.
ToolCommand toolCommandOf(const std::vector<std::string>& arguments);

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

// Writes the answer to --help or --version (the usage text, the version
// line) or to an option after a name (optionAfterNameText) and returns the exit
// status: for --help and --version 0 once the whole answer reached the
// stream, kAnswerNotWritten when it did not; for an option after a name
// always 2, the status of a usage error.
int answerRequest(ToolRequest request, std::FILE* out);

// Enters the command's start directories in turn. Returns 0 once the program
// stands in the last; or, for one that cannot be entered, or for a -C
// without a directory, writes why to the stream and returns 2, the status of
// a usage error, with no other file read or written.
int enterStartDirectories(host::Host& host, const ToolCommand& command, std::FILE* err);

}  // namespace newsjuggle
