#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "night_plan.h"
#include "same_file.h"

namespace newsjuggle {

// The files a run reads and must leave as they are: no target may be one of
// them.
enum class KeptFile { Configuration, State, MonoNews, AnsiNews };

struct KeptSighting {
  KeptFile role;
  const Sighting* file;
  std::string_view entry = {};  // the entry of a news file
};

// The files a run keeps while it puts the entry in place: the configuration,
// the state file, and the mono and ANSI news files of every entry of the
// rotation and of the entry itself, each as the plan saw it under the name
// the run opens it by. Another entry's news counts as much as the entry's
// own: a night that overwrote it would lose it, whether or not that entry's
// turn ever comes.
std::vector<KeptSighting> keptFilesOf(const NightPlan& plan, std::string_view entry);

// The files the state file must not be, as the run reads them: the
// configuration and the news files of every entry of the rotation.
std::vector<KeptSighting> filesTheStateIsNot(const NightPlan& plan);

// The sighting as the one same-file rule takes it.
SeenFile seenFileOf(const Sighting& sighting);

// Two disk names are one file by the one same-file rule (same_file.h). A
// device name is no file that could be lost.
bool isSameFile(const Sighting& a, const Sighting& b);

// The same, or two names under which nothing stands yet, the first made
// before the later one, that would name one file: their links lead to one
// place, or the later name is looked up by itself in the directory where the
// first is made under another letter case. Only what a run makes is asked
// so: a file it reads must exist to be read.
bool wouldBeSameFile(const Sighting& first, const Sighting& later);

// The first kept file that the target is, or would be once made; none when
// it is none of them.
const KeptSighting* keptFileTargetIs(const Sighting& target, const std::vector<KeptSighting>& kept);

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

// Refuses a handle opened to write the sighting's file that is one of the
// kept files, as the rules refuse the name: RunError FileAlreadyOpen.
void refuseKeptHandle(const host::FileIdentity& opened, const Sighting& sighting,
                      const std::vector<KeptSighting>& kept);

// Refuses, before either target is written, a run whose mono or ANSI target
// is one of the files it keeps, or whose two targets are one file, as the
// copy refuses a target that is its own source: RunError FileAlreadyOpen.
void refuseKeptTargets(const NightPlan& plan, std::string_view entry);

}  // namespace newsjuggle
