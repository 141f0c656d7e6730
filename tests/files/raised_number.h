#pragma once

#include <gtest/gtest.h>

#include "support/raised_error.h"

namespace newsjuggle::testing {

// The number of the RunError the operation raises, or 0 (with a test
// failure) when it completes.
template <class Operation>
int raisedNumber(Operation&& operation) {
  std::optional<ErrorNumber> number = raisedBy(std::forward<Operation>(operation));
  if (!number) ADD_FAILURE() << "no RunError was raised";
  return number ? static_cast<int>(*number) : 0;
}

}  // namespace newsjuggle::testing
