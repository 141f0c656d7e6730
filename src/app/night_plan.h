#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "name_resolution.h"
#include "rotation_config.h"

namespace newsjuggle {

// What stands under one name the night touches, looked at without opening
// it: the name resolved (or the rule that refuses it), its host path, and
// what the host found there.
struct Sighting {
  std::string written;
  std::optional<ResolvedName> name;  // none for an empty name or one a rule refuses
  NameRule refusal{};                // the rule, for a name that is refused
  std::string hostPath;              // empty unless the name is a disk name
  host::HostResult<host::FileIdentity> found{{}, host::Condition::NoSuchFile};

  // A name on disk, not a device (NUL, CON or a reserved name).
  bool isDiskName() const { return name && name->device == DeviceName::None; }
  bool exists() const { return found.ok(); }
  // The rule that refuses a non-empty name: a naming rule, or a reserved
  // device the run cannot open; none for a name a run may open.
  std::optional<NameRule> refusingRule() const {
    if (!name) return refusal;
    if (name->device == DeviceName::Unavailable) return NameRule::ReservedDevice;
    return std::nullopt;
  }
};

Sighting sightName(host::Host& host, std::string_view written);

// The two news files of one entry of the rotation.
struct EntryNews {
  std::string entry;
  Sighting mono;
  Sighting ansi;
};

// Every name a night touches, each looked at once the run holds the lock, so
// that what another run or an editor changed while it waited is seen: the
// configuration, the state file, the news files of every entry (any of
// which the state file must not be) and the two targets. Every rule that
// decides whether the night may go on is a function of it, each step opens
// a name where the plan found it, and --check builds the same plan to
// report what the run would meet.
struct NightPlan {
  Sighting configuration;
  // The configuration as the run read it, before the wait for the lock: kept
  // as well as the file under its name now. Not set for --check.
  Sighting configurationRead;
  Sighting state;
  std::vector<EntryNews> entries;  // by slot, first to last
  // An entry the state file names that no slot holds, which the run then
  // selects as it stands.
  std::vector<EntryNews> otherEntries;
  Sighting monoTarget;
  Sighting ansiTarget;
  // The program the display hands each TYPE to; none for the built-in one.
  // A run chooses it when it displays, as a failure to choose fails the
  // display, and only once.
  std::optional<std::string> interpreter;
  bool interpreterChosen = false;

  // The news files of the entry; none for an entry not in the rotation.
  const EntryNews* newsOf(std::string_view entry) const;
  // What the plan saw under the disk name the name resolves to (the first of
  // the configuration, the state file, the targets and the news files); none
  // for a name it did not look at.
  const Sighting* sightingOf(const ResolvedName& name) const;
  Sighting* sightingOf(const ResolvedName& name);
  // The first sighting of a name written so; none for a name the plan did
  // not look at.
  const Sighting* sightingWritten(std::string_view written) const;
};

NightPlan planNight(host::Host& host, std::string_view configPath, const RotationConfig& config);

// The same names resolved, and looked at only under the state file's: what a
// run can tell before it takes the lock, which may make the state file.
NightPlan planNames(host::Host& host, std::string_view configPath, const RotationConfig& config);

// The plan of names as planNames resolved them (or a plan made earlier),
// every name looked at anew: once a run holds the lock, it looks again at the
// names it resolved before, and resolves none of them again (a name resolves
// the same for as long as the run stands in one directory).
NightPlan planNight(host::Host& host, NightPlan names);

// Looks at the news files of an entry the rotation selects, when the plan
// holds none for it yet.
void planEntry(host::Host& host, NightPlan& plan, const RotationConfig& config, std::string_view entry);

// Chooses the interpreter the display runs its commands through, unless the
// plan holds the choice already: the program COMSPEC names (the first
// COMSPEC= of the environment, even when empty), else \COMMAND.COM on the
// current drive when a file stands there, else the built-in stand-in. Raises
// RunError for a current drive the host cannot give.
void planInterpreter(host::Host& host, NightPlan& plan);

}  // namespace newsjuggle
