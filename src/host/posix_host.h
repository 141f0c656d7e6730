#pragma once

#include <memory>

#include "host.h"

namespace newsjuggle::host {

// The host services of a POSIX system, with the environment given as the
// system hands it to a program (none for an empty one).
std::unique_ptr<Host> makePosixHost(char** environment);

}  // namespace newsjuggle::host
