#pragma once

#include <string>

#include "checked_night.h"

namespace newsjuggle {

// The notes that frame what --check tells: as whom it asks, and how the
// next run ends.

// Started as root, the check asks as the user the nights run as.
std::optional<Finding> nightUserNote(const CheckedNight& night);

// The next run ends in the advice: before it selects an entry, or (where the
// configuration's lines end in CR CR LF) whatever it selects.
Finding endsBeforeSelectionNote(const CheckedNight& night);
Finding endsInTheAdviceNote(const CheckedNight& night);

// What the next run selects and copies over what.
Finding selectionNote(const CheckedNight& night, const std::string& entry);

}  // namespace newsjuggle
