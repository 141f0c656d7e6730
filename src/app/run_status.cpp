#include "run_status.h"

#include <algorithm>
#include <string_view>

namespace newsjuggle {
namespace {

constexpr int kExitStatus = 0;
constexpr int kFailedRunStatus = 1;
// The one entry that asks for a failed run's own status.
constexpr std::string_view kFailureStatusAsked = "NEWSJUGGLE_FAILURE_STATUS=1";

}  // namespace

int exitStatusOf(RunEnd end, const std::vector<std::string>& environment) {
  if (end == RunEnd::Failed && std::ranges::find(environment, kFailureStatusAsked) != environment.end()) {
    return kFailedRunStatus;
  }
  return kExitStatus;
}

}  // namespace newsjuggle
