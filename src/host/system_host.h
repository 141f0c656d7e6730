#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace newsjuggle::host {

// The host of the system this program was built for, with the process
// environment, and with the process set up for a run: a console that goes
// away, or a file-size limit, fails a write instead of ending the process.
std::unique_ptr<Host> makeSystemHost();

// The command tail as the system hands it over: the arguments after the
// program name, joined with one blank each.
std::string commandTailOf(int argc, const char* const* argv);

}  // namespace newsjuggle::host
