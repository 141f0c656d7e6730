#pragma once

#include "host.h"

namespace newsjuggle::host {

// The condition a POSIX system's error code (an errno value) reports; 0 is
// None, a code the table does not list is Other. This is the only place
// where errno values are interpreted.
Condition conditionOfErrno(int error);

}  // namespace newsjuggle::host
