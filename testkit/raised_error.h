#pragma once

#include <optional>
#include <ostream>
#include <utility>

#include "run_error.h"

namespace newsjuggle {

// A failed expectation shows the number and its message.
inline void PrintTo(ErrorNumber number, std::ostream* out) {
  *out << static_cast<int>(number) << " (" << messageFor(number) << ")";
}

namespace testing {

// The number of the RunError the call raises; none when it completes.
// Tables compare it with the number by name: ErrorNumber::FileNotFound.
template <class Call>
std::optional<ErrorNumber> raisedBy(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const RunError& failure) {
    return failure.number();
  }
  return std::nullopt;
}

}  // namespace testing
}  // namespace newsjuggle
