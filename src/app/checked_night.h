#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_findings.h"
#include "host.h"
#include "night_plan.h"
#include "rotation_config.h"
#include "rotation_state.h"

namespace newsjuggle {

// What every finding of --check is a function of: the configuration as the
// operator named it and as it was read, the plan a run would make of it,
// and the user the nights run as, when the check was started as root.
struct CheckedNight {
  host::Host& host;
  std::string configName;
  std::string configPath;
  std::optional<std::string> nightUser;
  RotationConfig config;
  NightPlan plan;

  Place configPlace(std::optional<int> line = std::nullopt) const { return {configName, line}; }
};

using Findings = std::vector<Finding>;

inline void append(Findings& findings, const Findings& more) {
  findings.insert(findings.end(), more.begin(), more.end());
}

inline void append(Findings& findings, const std::optional<Finding>& more) {
  if (more) findings.push_back(*more);
}

inline Place statePlace() { return {std::string(kStateFileName), std::nullopt}; }

// One of the two copies a run makes: which suffix, which target, and how a
// finding names its news file ({} the file, {} the entry) and its target.
struct Variant {
  MessageText<2> newsFileLabel;
  MessageText<1> targetLabel;
  int targetLine;
  const std::string RotationConfig::*suffix;
  const std::string RotationConfig::*target;
  Sighting EntryNews::*news;
  Sighting NightPlan::*targetSighting;
};

inline const Variant kMono{"mono news file {} of entry {}", "mono target {}", kMonoTargetLine,
                           &RotationConfig::monoSuffix, &RotationConfig::currentMonoFile, &EntryNews::mono,
                           &NightPlan::monoTarget};
inline const Variant kAnsi{"ANSI news file {} of entry {}", "ANSI target {}", kAnsiTargetLine,
                           &RotationConfig::ansiSuffix, &RotationConfig::currentAnsiFile, &EntryNews::ansi,
                           &NightPlan::ansiTarget};

// How a finding names the variant's target: "mono target BBSNEWS.ASC".
inline std::string targetLabel(const CheckedNight& night, const Variant& variant) {
  return withValues(variant.targetLabel, night.config.*variant.target);
}

// A file the run must rewrite that belongs to another user than the one the
// check runs as, as after a run as root: told of with the others in one
// finding, at the place of the first.
struct TakenFile {
  std::string written;
  std::string pasted;
  std::string owner;
  std::string asker;
  Place place;
};

}  // namespace newsjuggle
