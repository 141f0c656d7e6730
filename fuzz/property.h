#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "run_error.h"

namespace newsjuggle::fuzzing {

// Ends the fuzz run with a finding when a property does not hold.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

// The number of the RunError the call raises; none when it completes.
template <class Call>
std::optional<ErrorNumber> raisedBy(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const RunError& failure) {
    return failure.number();
  }
  return std::nullopt;
}

}  // namespace newsjuggle::fuzzing
