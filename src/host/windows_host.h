#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host.h"

namespace newsjuggle::host {

// The host services of Windows, with the process environment.
std::unique_ptr<Host> makeWindowsHost();

// The command tail in a Windows command line: everything after the
// program's name, exactly as typed.
std::wstring commandTailOfLine(std::wstring_view commandLine);

// Text in the console's OEM code page, as DOS has it, from the system's
// UTF-16.
std::string oemFromWide(std::wstring_view wide);

}  // namespace newsjuggle::host
