#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/host.h"

namespace newsjuggle::host {

// The host of the system this program was built for, with the process
// environment, and with the process set up for a run: a console that goes
// away, or a file-size limit, fails a write instead of ending the process.
std::unique_ptr<Host> makeSystemHost();

// The command tail as the system hands it over: on POSIX systems the
// arguments after the program name, joined with one blank each; on Windows
// the command line after the program's name, exactly as typed.
std::string commandTailOf(int argc, const char* const* argv);

// Standard output as a C stream that passes every byte through unchanged.
std::FILE* binaryStandardOutput();

}  // namespace newsjuggle::host
