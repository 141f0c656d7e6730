#pragma once

#include "host.h"
#include "run_error.h"

namespace newsjuggle {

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

// The error number the run raises when the host refuses an operation for
// this condition.
ErrorNumber errorNumberFor(host::Condition condition, FileOperation operation);

// True when a write that stopped for this condition stopped for lack of
// room: the system completed it only in part.
bool isPartialWrite(host::Condition condition);

}  // namespace newsjuggle
