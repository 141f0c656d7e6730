#include "command_tail.h"

#include "dos_string.h"

namespace newsjuggle {

std::optional<std::string> parameterOf(std::string_view tail) {
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  return upperCased(tail.substr(start));
}

}  // namespace newsjuggle
