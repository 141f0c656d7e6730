#pragma once

#include "run_error.h"

namespace newsjuggle::dos {

// The file operation during which the host refused.
enum class FileOperation {
  OpenInput,
  OpenOutput,
  OpenAppend,
  DiskTransfer,
  DeviceTransfer,
  Close,
  StartProgram,
};

// Turns a host error code (an errno value) into the error number the run
// raises for it. This is the only place where host codes are interpreted.
ErrorNumber errorNumberFor(int hostError, FileOperation operation);

// True when a write that stopped with this host error stopped for lack of
// room: the system completed it only in part.
bool isPartialWrite(int hostError);

}  // namespace newsjuggle::dos
