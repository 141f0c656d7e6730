#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checked_night.h"

namespace newsjuggle {

// What --check finds in an entry's news file of one variant: its name, then
// every line, read by the copy's own code.
struct NewsRead {
  Findings findings;
  // The bytes the copy writes, where the file was read to its end.
  std::optional<std::int64_t> copied;
};

NewsRead newsFileFindings(const CheckedNight& night, const std::string& entry, const Variant& variant);

// How a finding names an entry's news file of the variant.
std::string newsFileLabel(const Variant& variant, std::string_view entry, std::string_view name);

}  // namespace newsjuggle
