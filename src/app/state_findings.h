#pragma once

#include <optional>
#include <string>

#include "checked_night.h"

namespace newsjuggle {

// What --check finds in CURRENT.SCN, as the plan saw it and as a run reads
// it.
struct StateRead {
  // The state a run reads, or none when CURRENT.SCN cannot be read or
  // rewritten. A missing state file is read as empty.
  std::optional<std::string> state;
  Findings findings;
  // A state file that belongs to another user: the run ends in the advice
  // before its copies, which are checked all the same.
  std::optional<TakenFile> taken;
};

StateRead readState(const CheckedNight& night);

}  // namespace newsjuggle
