#include "dos_string.h"

#include <algorithm>

#include "ascii.h"
#include "run_error.h"

namespace newsjuggle {
namespace {

void refuseUnlessHeld(std::size_t length) {
  if (!fitsString(length)) throw RunError(ErrorNumber::IllegalFunctionCall);
}

}  // namespace

std::string heldString(std::string text) {
  refuseUnlessHeld(text.size());
  return text;
}

std::string join(std::string_view first, std::string_view second) {
  refuseUnlessHeld(first.size() + second.size());
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first);
  joined.append(second);
  return joined;
}

std::string upperCased(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
  return upper;
}

}  // namespace newsjuggle
