#pragma once

#include <string>

namespace newsjuggle::testing {

// The first 64 bytes of this process's own program: an ELF header of this
// machine.
std::string ownElfHeader();
// This machine's header for a program of another machine: 64-bit ARM, or
// x86-64 where this is 64-bit ARM.
std::string otherMachinesHeader();
// This machine's header with every field of two bytes in the other byte
// order, and the order it names turned too: a program of the same machine
// built for the other byte order.
std::string otherByteOrderHeader();
// This machine's header for an object file, which no system starts.
std::string objectFileHeader();

}  // namespace newsjuggle::testing
