#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_findings.h"
#include "rotation_config.h"

namespace newsjuggle {

// What the check finds in the rotation itself, from the configuration's
// lines and the state alone, without looking at any file.

struct Rotation {
  std::vector<std::string> selections;
  // The selection from which the rotation repeats itself.
  std::size_t repeatsFrom = 0;
};

// The entries that the coming runs select from the state on, in order,
// until the rotation comes round to one already selected; from there on it
// repeats.
Rotation rotationFrom(const RotationConfig& config, std::string state);

// Where a finding about an entry points: the first configuration line that
// holds it, or CURRENT.SCN for an entry no line holds.
Place entryPlace(const RotationConfig& config, std::string_view configName, std::string_view entry);

// A line that begins or ends in a blank, which a run keeps as part of the
// name.
std::vector<Finding> blanksAtEndsFindings(const RotationConfig& config, std::string_view configName);

// A state line ended by a line feed alone holds the line feed, and no name
// can: every run fails on it and writes it back unchanged.
// Its cure is given for root to paste as the user the nights run as, when
// there is one.
std::optional<Finding> stateLineEndFinding(const std::string& state, const std::optional<std::string>& nightUser);

// A state that names no entry, on which the rotation then stays; told with
// the entry it differs from only in letter case, if there is one; its cure
// as for a line end.
std::optional<Finding> stateEntryFinding(const RotationConfig& config, const std::string& state,
                                         const std::optional<std::string>& nightUser);

// The state as the cure of its finding leaves it: the entry spelled as the
// configuration spells it, or empty for a name that is no entry.
std::string stateAsCured(const RotationConfig& config, const std::string& state);

// Lines that a line feed alone ends, so that a run reads each with the line
// after it (or the end of the file) as one name, told with the cure that
// ends every line of the configuration in CR LF. An error where a run reads
// that name: a header line, or an entry the rotation reaches.
std::vector<Finding> lineFeedLineFindings(const RotationConfig& config, std::string_view configName,
                                          std::string_view cure, const Rotation& rotation);

// Blank and repeated entries, each with the later entries the repeating
// rotation then leaves out.
std::vector<Finding> leftOutEntryFindings(const RotationConfig& config, std::string_view configName,
                                          const Rotation& rotation);

}  // namespace newsjuggle
