#pragma once

#include <cstdio>
#include <cstdlib>

#include "testkit/raised_error.h"

namespace newsjuggle::fuzzing {

// Ends the fuzz run with a finding when a property does not hold.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

using testing::raisedBy;

}  // namespace newsjuggle::fuzzing
