#pragma once

#include <optional>
#include <string>

#include "checked_night.h"

namespace newsjuggle {

// What --check finds in the command interpreter the display runs each TYPE
// through.

// Whether the interpreter the run chooses is handed the target's TYPE
// command as written (one left unset or empty is told of apart).
bool interpreterTakesName(const CheckedNight& night, const std::string& target);

// An interpreter that cannot be started fails the display after the copies.
std::optional<Finding> interpreterFinding(const CheckedNight& night);

}  // namespace newsjuggle
