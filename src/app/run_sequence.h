#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "host.h"
#include "night_plan.h"
#include "rotation_config.h"

namespace newsjuggle {

// How long a run waits for the directory's lock, held by another run or by
// anything else in the way.
inline constexpr std::chrono::seconds kLockWaitLimit{60};

// The values a run's steps share. Each starts empty and keeps what the last
// step set, so the error report and the display see what was set before a
// failure.
struct RunState {
  std::string configPath;
  RotationConfig config;
  std::string currentEntry;
  // What stands under each name the night touches.
  NightPlan plan;
  // The step under way, named by the fatal report.
  std::string_view step;
  // The current directory's lock, from when it is taken to when it is let go.
  std::unique_ptr<host::HeldLock> directoryLock;
};

// One whole run, from the command tail to the display of both targets. Every
// failure ends in the error report; a failure during the report ends in the
// fatal report. Returns the exit status: 0, unless the environment asks a
// failed run for its own (run_status.h). Runs in one
// directory take turns; a stop signal during the state rewrite and the
// copies ends the process only once both copies have ended.
int runNewsJuggle(host::Host& host, std::string_view commandTail);

}  // namespace newsjuggle
