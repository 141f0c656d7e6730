#pragma once

#include <string>
#include <string_view>

namespace newsjuggle::testing {

// The closing rule that ends the display, with its line ending.
std::string closingRuleLine();

// True when the console shows the error report's advice.
bool showsAdvice(std::string_view console);

// True when the console ends with the fatal report: an empty line, then
// "<message> in <step>" with the message of one of the run's error numbers.
bool endsWithFatalReport(std::string_view console);

// True when a run's console ends the way every run must: with the closing
// rule, or with the fatal report after the advice.
bool endsAsARunMust(std::string_view console);

}  // namespace newsjuggle::testing
