#pragma once

#include <string_view>

#include "dos/host.h"

namespace newsjuggle::dos {

// Prints one message as a line: the text, then a carriage return and a line
// feed, on a terminal and when redirected alike.
void printLine(Host& host, std::string_view text);

}  // namespace newsjuggle::dos
