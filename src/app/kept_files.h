#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "night_plan.h"

namespace newsjuggle {

// The files a run reads and must leave as they are: no target may be one of
// them.
enum class KeptFile { Configuration, State, MonoNews, AnsiNews };

struct KeptSighting {
  KeptFile role;
  const Sighting* file;
};

// The files a run keeps while it puts the entry in place: the configuration,
// the state file, and the entry's mono and ANSI news files, each as the plan
// saw it under the name the run opens it by. The entry's news files are
// left out for an entry not in the rotation.
std::vector<KeptSighting> keptFilesOf(const NightPlan& plan, std::string_view entry);

// Two names are one file when they resolve to the same name, or when the
// host found the same plain file under both (device and inode), so that a
// link or another letter case counts. A device name is no file that could
// be lost.
bool isSameFile(const Sighting& a, const Sighting& b);

// The same, or two names under which nothing stands yet whose links lead to
// one place: a copy would make the one file under both. Only what a run
// makes is asked so: a file it reads must exist to be read.
bool wouldBeSameFile(const Sighting& a, const Sighting& b);

// The first kept file that the target is, or would be once made; none when
// it is none of them.
std::optional<KeptFile> keptFileTargetIs(const Sighting& target, const std::vector<KeptSighting>& kept);

// True when the mono and the ANSI target are, or would be once made, one
// file (by name, by another spelling or through a link): the ANSI copy would
// overwrite the mono one.
bool targetsAreOneFile(const NightPlan& plan);

// A file the rotation reads that the state file is: the configuration, or
// a news file of the entry named.
struct StateFileClash {
  KeptFile role;
  std::string entry;  // empty for the configuration
  std::string name;
  // The name itself is the state file's, not a link or another spelling of
  // it: no copy under the same name can part the two.
  bool sameName = false;
};

// The configuration or the news file of an entry of the rotation that the
// state file is (by name, by another spelling or through a link); none when
// it is none of them.
std::optional<StateFileClash> fileTheStateIs(const NightPlan& plan);

// Refuses, before the state is read or rewritten, a run whose state file is
// a file the rotation reads, as a target that is a kept file is refused:
// RunError FileAlreadyOpen. Rewritten, that file would hold the state line.
void refuseStateThatIsKept(const NightPlan& plan);

// Refuses, before either target is written, a run whose mono or ANSI target
// is one of the files it keeps, or whose two targets are one file, as the
// copy refuses a target that is its own source: RunError FileAlreadyOpen.
void refuseKeptTargets(const NightPlan& plan, std::string_view entry);

}  // namespace newsjuggle
