// Messages given as many values as their texts have slots, and, each under
// its own macro, ones that must not build: message_counts.cmake
// compiles this file once for each.
#include "check_findings.h"

namespace newsjuggle {

constexpr MessageText<2> kTwoValues = "{} over {}";
#if defined(A_CONSTANT_OF_ANOTHER_COUNT)
constexpr MessageText<2> kThreeSlots = "{} over {} and {}";
#endif

std::string messages() {
  std::string told = withValues("{} over {}", "A", "B") + withValues(kTwoValues, "A", "B") + withValues("none");
#if defined(A_VALUE_TOO_FEW)
  told += withValues("{} over {}", "A");
#elif defined(A_VALUE_TOO_MANY)
  told += withValues("{} over {}", "A", "B", "C");
#elif defined(A_CONSTANT_GIVEN_ANOTHER_COUNT)
  told += withValues(kTwoValues, "A", "B", "C");
#elif defined(A_SLOT_WITHOUT_A_VALUE)
  told += withValues("over {}");
#endif
  return told;
}

}  // namespace newsjuggle
