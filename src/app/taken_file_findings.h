#pragma once

#include <optional>
#include <vector>

#include "checked_night.h"

namespace newsjuggle {

// The files the run must rewrite that a run as another user (root) left
// behind, given back in one command, at the place of the first; only a host
// that tells owners finds them.
std::optional<Finding> takenFilesFinding(const std::vector<TakenFile>& taken);

}  // namespace newsjuggle
