#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host.h"

namespace newsjuggle::host {

// The host of the system this program was built for, with the process
// environment, and with the process set up for a run: a console that goes
// away, or a file-size limit, fails a write instead of ending the process.
std::unique_ptr<Host> makeSystemHost();

// The command tail as the system hands it over, from the end of the first
// `skipped` arguments after the program's name on: on POSIX systems the
// arguments after those, joined with one blank each; on Windows the command
// line after them, exactly as typed.
std::string commandTailOf(int argc, const char* const* argv, std::size_t skipped);

// The arguments after the program's name, in the code page the command tail
// is read in: on POSIX systems as the system hands them over; on Windows
// split from the command line itself as the system splits it, each in the
// console's OEM code page.
std::vector<std::string> commandArgumentsOf(int argc, const char* const* argv);

// Standard output and standard error as C streams that pass every byte
// through unchanged.
std::FILE* binaryStandardOutput();
std::FILE* binaryStandardError();

}  // namespace newsjuggle::host
