#pragma once

#include <string_view>

#include "host.h"
#include "night_plan.h"
#include "rotation_config.h"
#include "text_line_file.h"

namespace newsjuggle {

// Closes every file, then shows the mono target and the ANSI target through
// the TYPE of the interpreter the plan chose (choosing it now if the plan has
// not yet), each under its heading, and draws the closing rule. Each target
// is taken as the plan looked at it, or looked at now where the night failed
// before it did.
void displayCurrentFiles(host::Host& host, FileTable& files, const RotationConfig& config, NightPlan& plan);

// Prints the advice that every failure of a run gets, naming the entry.
void reportError(host::Host& host, std::string_view currentEntry);

}  // namespace newsjuggle
