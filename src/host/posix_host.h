#pragma once

#include <cstddef>
#include <memory>

#include "host.h"

namespace newsjuggle::host {

// The host services of a POSIX system, with the environment given as the
// system hands it to a program (none for an empty one).
std::unique_ptr<Host> makePosixHost(char** environment);

// The room the start directory's path is first asked for in: enough for
// most directories; a longer path is asked for again with more.
inline constexpr std::size_t kUsualPathRoom = 256;

}  // namespace newsjuggle::host
