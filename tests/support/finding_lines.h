#pragma once

#include <gtest/gtest.h>

#include <sstream>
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

// The error and warning lines of a check's output that give the operator
// neither a command to paste, between backquotes, nor words saying why no
// command is given.
inline std::string findingsWithoutACure(const std::string& output) {
  std::istringstream lines(output);
  std::string without;
  for (std::string line; std::getline(lines, line);) {
    bool told = line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos;
    std::size_t opens = line.find('`');
    bool command = opens != std::string::npos && line.find('`', opens + 1) != std::string::npos;
    if (told && !command && line.find("no command") == std::string::npos) without += line + "\n";
  }
  return without;
}

}  // namespace newsjuggle::testing
