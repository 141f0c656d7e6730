#pragma once

#include <string>
#include <vector>

namespace newsjuggle {

// How a run ended.
enum class RunEnd {
  Normal,  // the display of both targets, or the request for a parameter
  Failed,  // the error report or the fatal report
};

// The exit status of a run that ended so: 0 on every way out, which event
// scripts and cron jobs rely on. Only when the environment holds
// NEWSJUGGLE_FAILURE_STATUS=1, as the shipped service sets it, does a failed
// run exit with 1, so that a service manager sees the failed night.
int exitStatusOf(RunEnd end, const std::vector<std::string>& environment);

}  // namespace newsjuggle
