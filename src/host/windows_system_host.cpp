#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "host/system_host.h"
#include "host/windows_host.h"

namespace newsjuggle::host {

std::unique_ptr<Host> makeSystemHost() { return std::make_unique<WindowsHost>(); }

// The arguments as the C runtime split them are not what was typed: the tail
// is taken from the command line itself.
std::string commandTailOf(int /*argc*/, const char* const* /*argv*/) {
  return oemFromWide(commandTailOfLine(GetCommandLineW()));
}

std::FILE* binaryStandardOutput() {
  // The C runtime would put a CR before every LF written.
  _setmode(_fileno(stdout), _O_BINARY);
  return stdout;
}

}  // namespace newsjuggle::host
