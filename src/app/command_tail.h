#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace newsjuggle {

// The parameter the tail holds: leading blanks skipped, a to z upper-cased,
// the rest kept up to a carriage return or 00h byte. None when the tail is
// empty or holds only blanks.
std::optional<std::string> parameterOf(std::string_view tail);

}  // namespace newsjuggle
