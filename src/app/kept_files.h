#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "name_resolution.h"
#include "rotation_config.h"

namespace newsjuggle {

// The files a run reads and must leave as they are: no target may be one of
// them.
enum class KeptFile { Configuration, State, MonoNews, AnsiNews };

struct KeptFileName {
  KeptFile role;
  std::string name;
};

// The files a run with this configuration keeps while it puts the entry in
// place: the configuration, the state file, and the entry's mono and ANSI
// news files, each under the name the run opens it by.
std::vector<KeptFileName> keptFilesOf(std::string_view configPath, const RotationConfig& config,
                                      std::string_view entry);

// A name as far as telling files apart goes: what it resolves to, and what
// the host finds under it (nothing when the file does not exist).
struct SightedFile {
  ResolvedName name;
  std::optional<host::FileIdentity> identity;
};

// None for a name that does not resolve or that names a device (NUL, CON):
// such a name is no file that could be lost.
std::optional<SightedFile> sightFile(host::Host& host, std::string_view name);

// Two names are one file when they resolve to the same name, or when the
// host finds the same plain file under both (device and inode), so that a
// link or another letter case counts.
bool isSameFile(const SightedFile& a, const SightedFile& b);

// The first kept file that the target is; none when it is none of them.
std::optional<KeptFile> keptFileTargetIs(host::Host& host, std::string_view target,
                                         const std::vector<KeptFileName>& kept);

// True when the mono and the ANSI target are one file (by name, by another
// spelling or through a link): the ANSI copy would overwrite the mono one.
bool targetsAreOneFile(host::Host& host, const RotationConfig& config);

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

// The configuration or the news file of an entry of the configuration that
// the state file is (by name, by another spelling or through a link); none
// when it is none of them. Only names are looked at: nothing is opened.
std::optional<StateFileClash> fileTheStateIs(host::Host& host, std::string_view configPath,
                                             const RotationConfig& config);

// Refuses, before the state is read or rewritten, a run whose state file is
// a file the rotation reads, as a target that is a kept file is refused:
// RunError FileAlreadyOpen. Rewritten, that file would hold the state line.
void refuseStateThatIsKept(host::Host& host, std::string_view configPath, const RotationConfig& config);

// Refuses, before either target is written, a run whose mono or ANSI target
// is one of the files it keeps, or whose two targets are one file, as the
// copy refuses a target that is its own source: RunError FileAlreadyOpen.
void refuseKeptTargets(host::Host& host, std::string_view configPath, const RotationConfig& config,
                       std::string_view entry);

}  // namespace newsjuggle
