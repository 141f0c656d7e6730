#pragma once

#include <gtest/gtest.h>

#include "run_error.h"

namespace newsjuggle::testing {

// The number of the RunError the operation raises, or 0 (with a test
// failure) when it completes.
template <class Operation>
int raisedNumber(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return static_cast<int>(error.number());
  }
  ADD_FAILURE() << "no RunError was raised";
  return 0;
}

}  // namespace newsjuggle::testing
