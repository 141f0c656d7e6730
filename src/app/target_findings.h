#pragma once

#include <optional>
#include <string>

#include "checked_night.h"

namespace newsjuggle {

// What --check finds in the two targets the copies write.
struct TargetFindings {
  Findings findings;
  // A target that belongs to another user, told with the others.
  std::optional<TakenFile> taken;
};

// The target of the variant for the next night, that of the entry given. A
// byte-order mark told of at the start of the configuration is what the
// naming rules then refuse in the ANSI target's name.
TargetFindings targetFindings(const CheckedNight& night, const Variant& variant, const std::string& entry,
                              bool byteOrderMarkTold);

// Two targets that are one file, with what makes them two by how they came
// to be one: one name written twice, a link, or two names of one file.
std::optional<Finding> targetsAreTwoFilesFinding(const CheckedNight& night);

}  // namespace newsjuggle
