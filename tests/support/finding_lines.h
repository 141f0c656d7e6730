#pragma once

#include <gtest/gtest.h>

#include <string>

#include "check_findings.h"
#include "check_texts.h"

namespace newsjuggle::testing {

// A finding's line with its end written "\n", whichever end the host's own
// tools use (CR LF on Windows), so that one table of lines serves every host.
inline std::string lineOf(const Finding& finding) {
  std::string line = findingLine(finding);
  EXPECT_TRUE(line.ends_with(check_texts::kFindingEnd)) << line;
  return line.substr(0, line.size() - check_texts::kFindingEnd.size()) + "\n";
}

}  // namespace newsjuggle::testing
