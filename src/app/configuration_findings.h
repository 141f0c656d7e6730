#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check_findings.h"
#include "checked_night.h"
#include "rotation_config.h"

namespace newsjuggle {

// What --check finds in the configuration's bytes and lines.

// The configuration as the run loads it: its lines as far as they were
// read, its first bytes (for the marks of a file saved in a form the run
// cannot read), and, where the load fails, what is told of the failure.
struct ConfigurationRead {
  bool loaded = false;
  RotationConfig config;
  std::string start;
  Findings findings;
};

ConfigurationRead readConfiguration(const CheckedNight& night);

// A configuration whose lines end in CR CR LF, told once as the cause: every
// other line is empty, the mono target's among them.
std::optional<Finding> convertedTwiceFinding(const CheckedNight& night, std::string_view start);

// A byte-order mark is read as the start of the ANSI target's name. It is
// told in place of what the naming rules then say of that name.
std::optional<Finding> byteOrderMarkFinding(const CheckedNight& night, std::string_view start);

// A configuration in another directory than the one the run would start
// in, with the directory the operator likely meant: told when the check
// fails.
std::optional<Finding> startDirectoryElsewhereFinding(const CheckedNight& night);

}  // namespace newsjuggle
