#include <fcntl.h>
#include <io.h>
// windows.h before the headers that build on it.
#include <windows.h>
#include <shellapi.h>

#include "system_host.h"
#include "windows_command_line.h"
#include "windows_host.h"

namespace newsjuggle::host {

std::unique_ptr<Host> makeSystemHost() { return makeWindowsHost(); }

// The arguments as the C runtime split them are not what was typed: the tail
// is taken from the command line itself.
std::string commandTailOf(int /*argc*/, const char* const* /*argv*/, std::size_t skipped) {
  return oemFromWide(tailAfterArguments(commandTailOfLine(GetCommandLineW()), skipped));
}

// The C runtime's arguments are in the ANSI code page, where the tail is in
// the OEM one: so that --check opens the name a run would, they are split
// again from the command line itself.
std::vector<std::string> commandArgumentsOf(int /*argc*/, const char* const* /*argv*/) {
  int count = 0;
  wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; split != nullptr && i < count; ++i) arguments.push_back(oemFromWide(split[i]));
  LocalFree(split);
  return arguments;
}

namespace {

// The C runtime would put a CR before every LF written.
std::FILE* binaryStream(std::FILE* stream) {
  _setmode(_fileno(stream), _O_BINARY);
  return stream;
}

}  // namespace

std::FILE* binaryStandardOutput() { return binaryStream(stdout); }

std::FILE* binaryStandardError() { return binaryStream(stderr); }

}  // namespace newsjuggle::host
