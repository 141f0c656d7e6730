#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "checked_night.h"

namespace newsjuggle {

// The bytes each copy of an entry writes, by variant, where its news file
// was read to its end.
using CopiedSizes = std::map<const Variant*, std::int64_t>;

// The copies of the next night rewrite each target in place, the mono one
// first: each needs the blocks its news takes beyond those the target holds
// now, from what its file system has left after the copy before it, and may
// grow no larger than the process's file size limit.
Findings roomFindings(const CheckedNight& night, const std::string& entry, const CopiedSizes& copied);

}  // namespace newsjuggle
