#pragma once

#include <optional>
#include <utility>

#include "run_error.h"

namespace newsjuggle::testing {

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

}  // namespace newsjuggle::testing
