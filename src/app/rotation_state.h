#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "night_plan.h"
#include "rotation_config.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {

// Records, in the current directory, the entry selected last.
inline constexpr std::string_view kStateFileName = "CURRENT.SCN";

// Why what the plan saw under the state file's name cannot hold the state;
// none for a plain file or nothing at all. A device never can, the null
// device included (it would forget the state every night), and is never
// opened: opening some devices has effects of its own.
std::optional<ErrorNumber> stateFileKindRefusal(const Sighting& state);

// Refuses a state file whose name does not resolve, or under which the plan
// saw what cannot hold the state: RunError with the rule's or the kind's
// number.
void refuseUnfitStateFile(const Sighting& state);

// The entry after the first one equal to currentEntry (the slot after the
// last reads as empty); currentEntry itself when none is equal; and the first
// entry in place of an empty result.
std::string selectNextEntry(const RotationConfig& config, std::string_view currentEntry);

// Reads the first line of an existing state file, as file number 1, into
// currentEntry; an empty state file leaves currentEntry as it is.
void readRotationState(FileTable& files, std::string& currentEntry);

// Reads the state file into currentEntry, moves it on to the next entry and
// writes the state file back, each time as file number 1. currentEntry holds
// what it held last if a step fails; a failed rewrite leaves the state file
// holding what it held.
void advanceRotation(FileTable& files, const RotationConfig& config, std::string& currentEntry);

}  // namespace newsjuggle
