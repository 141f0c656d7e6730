/*
 * Joins the arguments with single spaces, then cuts one parameter from such a tail.
 */
#include "dos/command_tail.h"

#include "dos_string.h"

namespace newsjuggle::dos {

std::string commandTailOf(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::optional<std::string> parameterOf(std::string_view tail) {
  // The explicit length 2 keeps the NUL in the search set.
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  std::size_t start = tail.find_first_not_of(' ');
  // Blank tails yield none.
  if (start == std::string_view::npos) return std::nullopt;
  return upperCased(tail.substr(start));
}

}  // namespace newsjuggle::dos
