#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "name_resolution.h"

namespace newsjuggle {

// What the check tells of names, from the names alone.

// A line of the longest string or more, as the run refuses it.
std::string longLineText();

// The naming rule that refuses a name, told.
std::string ruleText(NameRule rule);

// The last part of a name as written, or empty when it has none of its own.
std::string_view lastPartAsWritten(std::string_view name);

// What the eight-plus-three shaping makes of the name's last part, when that
// differs from what is written.
std::optional<std::string> reshapedLastPart(std::string_view name, const ResolvedName& resolved);

// Why a directory a name spells out is not found, when the shaping changed
// one of its directory parts; empty when it changed none.
std::string directoryShapingHint(std::string_view name);

}  // namespace newsjuggle
