#pragma once

#include "host.h"

namespace newsjuggle::host {

// The condition a Windows system error code (a GetLastError value) reports;
// 0 is None, a code the table does not list is Other. This is the only
// place where Windows error codes are interpreted.
Condition conditionOfSystemError(unsigned long systemError);

}  // namespace newsjuggle::host
