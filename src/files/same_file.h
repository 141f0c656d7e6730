#pragma once

#include <string_view>

#include "host.h"

namespace newsjuggle {

// A file as a look or an open saw it: its name resolved, and what the host
// found under it; none when nothing stands there or nothing was asked.
struct SeenFile {
  std::string_view dosName;
  const host::FileIdentity* found = nullptr;
};

// The one rule of when two files seen are one: their names resolve to the
// same name, or the host found the same plain file (device and inode) under
// both, so that a link or another letter case counts. A device is no file
// that could be lost.
bool isSameFile(const SeenFile& a, const SeenFile& b);

}  // namespace newsjuggle
