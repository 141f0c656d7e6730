#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace newsjuggle {

// The longest string a run can hold; a line read is one byte shorter.
inline constexpr std::size_t kMaxStringLength = 32767;

// True when a run can hold a string of this length.
constexpr bool fitsString(std::size_t length) { return length <= kMaxStringLength; }

// The string as a run holds it: one longer than kMaxStringLength raises
// RunError IllegalFunctionCall.
std::string heldString(std::string text);

// Joins two strings; a result longer than kMaxStringLength raises
// RunError IllegalFunctionCall.
std::string join(std::string_view first, std::string_view second);

// The text with the letters a to z turned into upper case; every other byte
// is kept.
std::string upperCased(std::string_view text);

}  // namespace newsjuggle
