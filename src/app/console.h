#pragma once

#include <string_view>

#include "host.h"

namespace newsjuggle {

// Prints one message as a line: the text, then a carriage return and a line
// feed, on a terminal and when redirected alike.
void printLine(host::Host& host, std::string_view text);

}  // namespace newsjuggle
